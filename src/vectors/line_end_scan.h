// Finding where a line of the object file ends: the first CR, LF or Ctrl-Z.
// The byte loop is the rule itself; every faster scan must give the same
// answer on any bytes (the tests and the line scan fuzz target hold them to
// it).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace halvorn {

// Ends the object file wherever it stands.
constexpr char ctrlZ = 26;

constexpr bool isLineEnd(char c) { return c == '\n' || c == '\r' || c == ctrlZ; }

// The first line end among the control characters of a block at `block`,
// one bit each in `controls` (bit i for byte i), or nullptr when none is one.
// The vector scans mark every byte below 32 and let this tell line ends from
// other control characters.
inline const char* firstLineEndAmong(const char* block, std::uint64_t controls) {
  for (; controls != 0; controls &= controls - 1) {
    const char* at = block + std::countr_zero(controls);
    if (isLineEnd(*at)) return at;
  }
  return nullptr;
}

// A scan gives the first CR, LF or Ctrl-Z in [begin, end), or end.
using LineEndScan = const char* (*)(const char* begin, const char* end);

// A vector copy of a line (copyLineAvx2) takes its first copiedColumns
// bytes whole and looks for its line end among the first lineWindow.
constexpr std::int32_t copiedColumns = 132;
constexpr std::int32_t lineWindow = 160;
// A vector copy of a short line (copyShortLineAvx2) writes shortLineColumns
// columns, of a line shorter than that.
constexpr std::int32_t shortLineColumns = 32;

// The line end characters among lineEndMarkBytes bytes, one bit per byte
// (bit i for byte i) and character.
constexpr std::int32_t lineEndMarkBytes = 64;
struct LineEndMarks {
  std::uint64_t cr;
  std::uint64_t lf;
  std::uint64_t ctrlZ;
  friend bool operator==(const LineEndMarks&, const LineEndMarks&) = default;
};

// The rule: the lineEndMarkBytes bytes at `at`, one at a time.
inline LineEndMarks lineEndMarksByteByByte(const char* at) {
  LineEndMarks marks{0, 0, 0};
  for (std::int32_t i = 0; i < lineEndMarkBytes; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (at[i] == '\r') marks.cr |= bit;
    if (at[i] == '\n') marks.lf |= bit;
    if (at[i] == ctrlZ) marks.ctrlZ |= bit;
  }
  return marks;
}

// The rule of a short line's copy: its `length` characters (fewer than
// shortLineColumns), then NUL up to shortLineColumns.
inline void copyShortLineByteByByte(const char* begin, std::int32_t length, char* columns) {
  for (std::int32_t i = 0; i < shortLineColumns; ++i) columns[i] = i < length ? begin[i] : '\0';
}

// The rule: one byte at a time.
inline const char* findLineEndByteByByte(const char* begin, const char* end) {
  const char* p = begin;
  while (p != end && !isLineEnd(*p)) ++p;
  return p;
}

// Eight bytes at a time, for processors without a vector scan: every line end
// character is a control character (below 32), so a word without one is
// passed with a single test, and only a word that holds a control character
// is looked at byte by byte. Byte by byte on big-endian processors, where the
// lowest mark is not the first byte.
inline const char* findLineEndByWords(const char* begin, const char* end) {
  constexpr std::uint64_t ones = 0x0101010101010101u;
  constexpr std::uint64_t highBits = 0x8080808080808080u;
  // Marks the bytes of `word` below 32. The lowest mark is exact; marks
  // above it may be false, so a miss there resumes after the marked byte.
  const auto controlMarks = [](const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return (word - 32 * ones) & ~word & highBits;
  };
  const char* p = begin;
  if constexpr (std::endian::native == std::endian::little) {
    // Text between line ends is passed 32 bytes per test.
    while (end - p >= 32 &&
           (controlMarks(p) | controlMarks(p + 8) | controlMarks(p + 16) | controlMarks(p + 24)) == 0) {
      p += 32;
    }
    while (end - p >= 8) {
      const std::uint64_t below32 = controlMarks(p);
      if (below32 == 0) {
        p += 8;
        continue;
      }
      const char* control = p + std::countr_zero(below32) / 8;
      if (isLineEnd(*control)) return control;
      p = control + 1;
    }
  }
  return findLineEndByteByByte(p, end);
}

}  // namespace halvorn
