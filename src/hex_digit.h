// The value of one hexadecimal digit.
#pragma once

#include <array>

namespace halvorn {

// Digit value of every character code, -1 where the code is no digit; a
// table because fields are decoded a byte at a time for the whole image.
inline constexpr std::array<signed char, 256> HEXDIGITVALUES = [] {
  std::array<signed char, 256> values{};
  for (int code = 0; code < 256; ++code) {
    if (code >= '0' && code <= '9') values[code] = static_cast<signed char>(code - '0');
    else if (code >= 'A' && code <= 'F') values[code] = static_cast<signed char>(code - 'A' + 10);
    else if (code >= 'a' && code <= 'f') values[code] = static_cast<signed char>(code - 'a' + 10);
    else values[code] = -1;
  }
  return values;
}();

// 0..15 for "0".."9", "A".."F" and "a".."f"; -1 for every other character.
constexpr int hexDigitValue(char c) { return HEXDIGITVALUES[static_cast<unsigned char>(c)]; }

}  // namespace halvorn
