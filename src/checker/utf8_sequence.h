// Telling UTF-8 from other bytes, for the faces that must write valid UTF-8
// (the JSON and SARIF reports, the language server) or count its characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace halvorn::checker {

// The length of the UTF-8 sequence at the start of `text` (not empty), or 0
// when it is not one (overlong forms, surrogates and code points past
// U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view text);

}  // namespace halvorn::checker
