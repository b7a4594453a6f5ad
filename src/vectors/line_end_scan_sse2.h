// The line end scan with SSE2, which every x86-64 processor has. Included
// only where the compiler targets it (sse2_path.h, avx2_path.h).
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstdint>

#include "vectors/line_end_scan.h"

namespace halvorn {

namespace sse2 {

inline __m128i load16(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// One bit per byte of `bytes` that is 26 (Ctrl-Z) or less: the line end
// characters among the other low control characters.
inline std::uint64_t lowControlBits(__m128i bytes) {
  const __m128i aboveCtrlZ = _mm_subs_epu8(bytes, _mm_set1_epi8(ctrlZ));  // zero where 26 or less
  return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(aboveCtrlZ, _mm_setzero_si128())));
}

// One bit per byte of `bytes` that is a CR, LF or Ctrl-Z.
inline unsigned lineEndBits(__m128i bytes) {
  const __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                                 _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8(ctrlZ)));
  return static_cast<unsigned>(_mm_movemask_epi8(ends));
}

}  // namespace sse2

// Sixty-four bytes per test: the smallest byte of four vectors is at most
// Ctrl-Z (26, the largest line end character) only where one of them may
// hold a line end. Only then are the bytes of 26 or less marked, as one
// 64-bit mask without a branch per vector, and taken in order; the first is
// nearly always the line end itself (a tab or other low control character
// only costs a second look).
inline const char* findLineEndSse2(const char* begin, const char* end) {
  const char* p = begin;
  while (end - p >= 64) {
    const __m128i a = sse2::load16(p);
    const __m128i b = sse2::load16(p + 16);
    const __m128i c = sse2::load16(p + 32);
    const __m128i d = sse2::load16(p + 48);
    const __m128i smallest = _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d));
    if (sse2::lowControlBits(smallest) != 0) {
      const std::uint64_t low = sse2::lowControlBits(a) | sse2::lowControlBits(b) << 16 |
                                sse2::lowControlBits(c) << 32 | sse2::lowControlBits(d) << 48;
      if (const char* at = firstLineEndAmong(p, low)) return at;
    }
    p += 64;
  }
  while (end - p >= 16) {
    if (const unsigned bits = sse2::lineEndBits(sse2::load16(p))) return p + std::countr_zero(bits);
    p += 16;
  }
  return findLineEndByteByByte(p, end);
}

}  // namespace halvorn
