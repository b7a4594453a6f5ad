// The value of one hexadecimal digit.
#pragma once

#include <array>
#include <cstddef>

namespace halvorn {

// Digit value of every character code, -1 where the code is no digit.
inline constexpr std::array<signed char, 256> hexDigitValues = [] {
  std::array<signed char, 256> values{};
  for (std::size_t code = 0; code < values.size(); ++code) {
    int value = -1;
    if (code >= '0' && code <= '9') value = static_cast<int>(code) - '0';
    if (code >= 'A' && code <= 'F') value = static_cast<int>(code) - 'A' + 10;
    if (code >= 'a' && code <= 'f') value = static_cast<int>(code) - 'a' + 10;
    values[code] = static_cast<signed char>(value);
  }
  return values;
}();

// 0..15 for "0".."9", "A".."F" and "a".."f"; -1 for every other character.
constexpr int hexDigitValue(char c) { return hexDigitValues[static_cast<unsigned char>(c)]; }

}  // namespace halvorn
