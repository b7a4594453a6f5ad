// Telling UTF-8 from other bytes, for the faces that must write valid UTF-8
// (the JSON and SARIF reports, the language server) or count its characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace halvorn::checker {

// The length of the UTF-8 sequence at the start of `text` (not empty), or 0
// when it is not one (overlong forms, surrogates and code points past
// U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view text);

// The characters (code points) that the first `bytes` bytes of `text`
// touch: a character that they end inside counts, a byte that begins no
// UTF-8 sequence counts as one, and so does each byte past the end of `text`.
std::int64_t charactersTouched(std::string_view text, std::int64_t bytes);

}  // namespace halvorn::checker
