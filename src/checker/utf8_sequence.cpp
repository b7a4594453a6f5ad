/*
 * Decodes one UTF-8 sequence strictly, and counts characters by stepping through a text with that
 * decoder.
 */
#include "checker/utf8_sequence.h"

#include <cstdint>

namespace halvorn::checker {

std::size_t utf8SequenceLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  std::uint32_t point = 0;
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong forms, so two-byte leads begin at C2 and need no later
  // overlong test.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    point = (point << 6) | (next & 0x3Fu);
  }
  const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
  const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
  return overlong || surrogate || point > 0x10FFFF ? 0 : length;
}

std::int64_t charactersTouched(std::string_view text, std::int64_t bytes) {
  std::int64_t characters = 0;
  std::size_t at = 0;
  while (at < text.size() && static_cast<std::int64_t>(at) < bytes) {
    const std::size_t length = utf8SequenceLength(text.substr(at));
    at += length == 0 ? 1 : length;
    ++characters;
  }
  // Negative when the last character runs past `bytes`: for one two-byte character, `bytes` 1
  // gives 1 and `bytes` 5 gives 1 + 3 = 4.
  const auto left = bytes - static_cast<std::int64_t>(at);
  return left > 0 ? characters + left : characters;
}

}  // namespace halvorn::checker
