// Numbers as decimal text, written by hand for the reports' inner loops:
// two digits a step, in 32 bits.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace halvorn {

// "00" to "99", two characters each.
inline constexpr std::array<char, 200> decimalPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The digits of `value` in decimal.
constexpr int decimalDigits(std::uint32_t value) {
  int digits = 1;
  for (std::uint64_t bound = 10; value >= bound; bound *= 10) ++digits;
  return digits;
}

// Writes the pair of digits of `value` (0..99) at `at`.
inline void writeDecimalPair(char* at, std::uint32_t value) { std::memcpy(at, decimalPairs.data() + 2 * value, 2); }

// Writes `value` in decimal at `at` (room for 10 characters); gives the end.
// The lengths of checksums, addresses and line numbers each on a path of
// their own.
inline char* writeDecimal(char* at, std::uint32_t value) {
  if (value < 100) {
    if (value < 10) {
      *at = static_cast<char>('0' + value);
      return at + 1;
    }
    writeDecimalPair(at, value);
    return at + 2;
  }
  if (value < 1000) {
    *at = static_cast<char>('0' + value / 100);
    writeDecimalPair(at + 1, value % 100);
    return at + 3;
  }
  if (value < 100000) {
    const std::uint32_t high = value / 100;
    char* end = at + (value < 10000 ? 4 : 5);
    writeDecimalPair(end - 2, value % 100);
    if (value < 10000) {
      writeDecimalPair(at, high);
    } else {
      *at = static_cast<char>('0' + high / 100);
      writeDecimalPair(at + 1, high % 100);
    }
    return end;
  }
  char* const end = at + decimalDigits(value);
  char* p = end;
  while (value >= 100) {
    p -= 2;
    writeDecimalPair(p, value % 100);
    value /= 100;
  }
  if (value >= 10) {
    writeDecimalPair(p - 2, value);
  } else {
    p[-1] = static_cast<char>('0' + value);
  }
  return end;
}

}  // namespace halvorn
