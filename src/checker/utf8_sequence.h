// Telling UTF-8 from other bytes, for the faces that must write valid UTF-8
// (the JSON and SARIF reports, the language server) or count its characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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

// The replacement character, U+FFFD, in UTF-8.
inline constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// The one rule for bytes that may not be UTF-8, in every face that writes
// text: `bytes` appended to `out` as valid UTF-8, every UTF-8 sequence as it
// stands and U+FFFD for each byte that is no part of one. Each ASCII byte
// goes through `ascii(out, byte)`, for the face to escape its own characters.
template <class Ascii>
void appendAsUtf8(std::string& out, std::string_view bytes, Ascii&& ascii) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ascii(out, bytes[at++]);
      continue;
    }
    const std::size_t length = utf8SequenceLength(bytes.substr(at));
    if (length == 0) {
      out += replacementCharacter;
      ++at;
    } else {
      out.append(bytes.data() + at, length);
      at += length;
    }
  }
}

}  // namespace halvorn::checker
