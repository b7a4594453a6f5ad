// The line end scan with AVX2: the SSE2 scan's method on 32-byte vectors,
// two per 64-byte step, and the passes and copies of whole lines that the
// line reader makes with it. Compiled for AVX2 function by function, and run
// only where the start-up probe found it (vector_paths.h).
#pragma once

#include <immintrin.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "vectors/avx2_support.h"
#include "vectors/line_end_scan_sse2.h"

namespace halvorn {

namespace avx2 {

HALVORN_AVX2 inline __m256i load32(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// One bit per byte of `bytes` that is 26 (Ctrl-Z) or less.
HALVORN_AVX2 inline std::uint64_t lowControlBits(__m256i bytes) {
  const __m256i aboveCtrlZ = _mm256_subs_epu8(bytes, _mm256_set1_epi8(ctrlZ));  // zero where 26 or less
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(aboveCtrlZ, _mm256_setzero_si256())));
}

}  // namespace avx2

HALVORN_AVX2 inline const char* findLineEndAvx2(const char* begin, const char* end) {
  const char* p = begin;
  while (end - p >= 64) {
    const __m256i a = avx2::load32(p);
    const __m256i b = avx2::load32(p + 32);
    if (avx2::lowControlBits(_mm256_min_epu8(a, b)) != 0) {
      const std::uint64_t low = avx2::lowControlBits(a) | avx2::lowControlBits(b) << 32;
      if (const char* at = firstLineEndAmong(p, low)) return at;
    }
    p += 64;
  }
  return findLineEndSse2(p, end);
}


// From `line`, the start of a line already counted that cannot be a record,
// passes whole 64-byte windows while every line that starts in them has a
// column 1 other than 'P', none is longer than MAXLINE and no window holds a
// Ctrl-Z; adds the lines begun to `lines` and gives the start of the last of
// them, where the reader goes on line by line. The starts of a window are
// found and counted together, without a branch per line: a line starts after
// an LF, and after a CR that no LF follows. The byte before `line` must be
// readable (it is the previous line's end).
HALVORN_AVX2 inline const char* passLinesAvx2(const char* line, const char* end, std::int32_t maxLine,
                                              std::int32_t& lines) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i columnOneP = _mm256_set1_epi8('P');
  const __m256i ctrlZs = _mm256_set1_epi8(ctrlZ);
  const char* start = line;
  // `line` itself starts the first window and is counted already.
  std::uint64_t counted = ~std::uint64_t{1};
  for (const char* p = line; end - p >= 64; p += 64) {
    std::uint64_t starts = 0;
    __m256i stops = _mm256_setzero_si256();
    for (int half = 0; half < 64; half += 32) {
      const __m256i bytes = avx2::load32(p + half);
      const __m256i before = avx2::load32(p + half - 1);
      const __m256i startHere = _mm256_or_si256(
          _mm256_cmpeq_epi8(before, lf), _mm256_andnot_si256(_mm256_cmpeq_epi8(bytes, lf), _mm256_cmpeq_epi8(before, cr)));
      stops = _mm256_or_si256(stops, _mm256_or_si256(_mm256_and_si256(startHere, _mm256_cmpeq_epi8(bytes, columnOneP)),
                                                     _mm256_cmpeq_epi8(bytes, ctrlZs)));
      starts |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(startHere))} << half;
    }
    starts &= counted;
    if (_mm256_movemask_epi8(stops) != 0) break;
    if (starts != 0) {
      // The line before the first start here ends at least one byte before it.
      if (p + std::countr_zero(starts) - start > maxLine + 1) break;
      start = p + 63 - std::countl_zero(starts);
      lines += std::popcount(starts);
    }
    counted = ~std::uint64_t{0};
  }
  return start;
}

// Copies the copiedColumns bytes at `begin` to `columns` whole, and gives
// the offset of the first line end among the lineWindow bytes at `begin`,
// or -1 when there is none; all of them must be readable. The same vectors
// serve the copy and the scan: a record line costs a few loads and stores,
// and the caller clears whatever lies past the line's end.
HALVORN_AVX2 inline std::int32_t copyLineAvx2(const char* begin, char* columns) {
  static_assert(copiedColumns == 132 && lineWindow == 160, "four vectors, one more overlapping the last, and one past");
  const __m256i c0 = avx2::load32(begin);
  const __m256i c1 = avx2::load32(begin + 32);
  const __m256i c2 = avx2::load32(begin + 64);
  const __m256i c3 = avx2::load32(begin + 96);
  const __m256i c4 = avx2::load32(begin + 128);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(columns), c0);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(columns + 32), c1);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(columns + 64), c2);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(columns + 96), c3);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(columns + copiedColumns - 32),
                      avx2::load32(begin + copiedColumns - 32));
  // The line end is the first mark that is one; nearly always the first mark.
  const auto firstLineEnd = [begin](std::uint64_t low, std::int32_t offset) {
    const char* at = firstLineEndAmong(begin + offset, low);
    return at != nullptr ? static_cast<std::int32_t>(at - begin) : std::int32_t{-1};
  };
  // All marked before any test, so that one constant serves them all.
  const std::uint64_t low01 = avx2::lowControlBits(c0) | avx2::lowControlBits(c1) << 32;
  const std::uint64_t low23 = avx2::lowControlBits(c2) | avx2::lowControlBits(c3) << 32;
  const std::uint64_t low4 = avx2::lowControlBits(c4);
  if (low01 != 0) {
    if (const std::int32_t at = firstLineEnd(low01, 0); at >= 0) return at;
  }
  if (low23 != 0) {
    if (const std::int32_t at = firstLineEnd(low23, 64); at >= 0) return at;
  }
  if (low4 != 0) return firstLineEnd(low4, 128);
  return -1;
}

namespace avx2 {

// 32 bytes read from firstSet.data() + 32 - n have their first n set (n = 0..32).
inline constexpr std::array<std::uint8_t, 64> firstSet = [] {
  std::array<std::uint8_t, 64> bytes{};
  for (std::size_t i = 0; i < 32; ++i) bytes[i] = 0xFF;
  return bytes;
}();

// One bit per byte of `bytes` that equals `c`.
HALVORN_AVX2 inline std::uint64_t bitsOf(__m256i bytes, char c) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c))));
}

}  // namespace avx2

// The line end characters among the lineEndMarkBytes bytes at `at`, all
// readable: one vector compare per character and half.
HALVORN_AVX2 inline LineEndMarks lineEndMarksAvx2(const char* at) {
  static_assert(lineEndMarkBytes == 64, "two vectors");
  const __m256i low = avx2::load32(at);
  const __m256i high = avx2::load32(at + 32);
  return {avx2::bitsOf(low, '\r') | avx2::bitsOf(high, '\r') << 32,
          avx2::bitsOf(low, '\n') | avx2::bitsOf(high, '\n') << 32,
          avx2::bitsOf(low, ctrlZ) | avx2::bitsOf(high, ctrlZ) << 32};
}

// The `length` characters at `begin` (shortLineColumns of them readable,
// length below that) copied to the first of the shortLineColumns `columns`,
// the rest of those cleared: one vector load, mask and store.
HALVORN_AVX2 inline void copyShortLineAvx2(const char* begin, std::int32_t length, char* columns) {
  static_assert(shortLineColumns == 32, "one vector");
  const __m256i kept = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(avx2::firstSet.data() + 32 - length));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(columns), _mm256_and_si256(avx2::load32(begin), kept));
}

}  // namespace halvorn
