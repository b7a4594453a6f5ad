// JSON string literals.
#pragma once

#include <string>
#include <string_view>

namespace halvorn::checker {

// `bytes` as a JSON string whose characters have the bytes' codes: a NUL is
// \u0000 and byte 233 is \u00e9 (written as UTF-8).
void appendJsonBytes(std::string& out, std::string_view bytes);
// `text` as a JSON string: as it stands when it is valid UTF-8, else as
// appendJsonBytes gives it.
void appendJsonText(std::string& out, std::string_view text);

}  // namespace halvorn::checker
