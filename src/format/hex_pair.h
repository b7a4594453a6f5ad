// The value of a two-character hexadecimal field.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "format/hex_digit.h"

namespace halvorn {

// The two characters of a field as one 16-bit number, as they lie in memory.
constexpr std::uint16_t hexPairKey(char high, char low) {
  const unsigned first = static_cast<unsigned char>(high);
  const unsigned second = static_cast<unsigned char>(low);
  return static_cast<std::uint16_t>(std::endian::native == std::endian::little ? first | second << 8
                                                                                : first << 8 | second);
}

// One more than the value of every pair of characters, indexed by
// hexPairKey; 0 where either is no digit, so that only the 484 pairs of
// digits need setting when the table is built at compile time. A code record
// decodes one pair per byte of the image: a single load and lookup replaces
// two digit lookups and their checks.
inline constexpr std::array<std::uint16_t, 65536> hexPairValues = [] {
  constexpr char digits[] = "0123456789ABCDEFabcdef";
  std::array<std::uint16_t, 65536> values{};
  for (const char high : std::string_view(digits)) {
    for (const char low : std::string_view(digits)) {
      const int value = 16 * hexDigitValue(high) + hexDigitValue(low);
      values[hexPairKey(high, low)] = static_cast<std::uint16_t>(value + 1);
    }
  }
  return values;
}();

// The value of the field whose two characters start at `field`, or -1.
inline int hexPairValue(const char* field) {
  std::uint16_t key;
  std::memcpy(&key, field, sizeof key);
  return hexPairValues[key] - 1;
}

}  // namespace halvorn
