// Numbers as fixed-width upper-case hexadecimal text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace halvorn {

// The low 4 * DIGITS bits of `value`, high digit first, with leading zeros;
// written by hand so that no formatting machinery runs for a message.
template <std::size_t DIGITS>
constexpr std::array<char, DIGITS> upperHexDigits(std::uint64_t value) {
  std::array<char, DIGITS> text{};
  for (std::size_t i = DIGITS; i-- > 0; value >>= 4) text[i] = "0123456789ABCDEF"[value & 0xFu];
  return text;
}

}  // namespace halvorn
