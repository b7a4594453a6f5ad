// JSON string literals.
#pragma once

#include <string>
#include <string_view>

namespace halvorn::checker {

// `text`, any bytes, as a JSON string by the one rule of appendAsUtf8
// (checker/utf8_sequence.h): valid UTF-8 as it stands, U+FFFD for each byte
// that is no part of it; the characters JSON must not hold escaped.
void appendJsonText(std::string& out, std::string_view text);

}  // namespace halvorn::checker
