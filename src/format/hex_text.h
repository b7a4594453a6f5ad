// Numbers as fixed-width upper-case hexadecimal text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace halvorn {

// The low 4 * `digits` bits of `value`, high digit first, with leading zeros;
// written by hand so that no formatting machinery runs for a message.
template <std::size_t digits>
constexpr std::array<char, digits> upperHexDigits(std::uint64_t value) {
  std::array<char, digits> text{};
  for (std::size_t i = digits; i-- > 0; value >>= 4) text[i] = "0123456789ABCDEF"[value & 0xFu];
  return text;
}

}  // namespace halvorn
