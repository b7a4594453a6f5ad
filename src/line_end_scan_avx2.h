// The line end scan with AVX2: the SSE2 scan's method on 32-byte vectors,
// two per 64-byte step. Compiled for AVX2 on its own and run only where the
// processor has it (line_end_scan_native.h checks at run time).
#pragma once

#include <immintrin.h>

#include <bit>
#include <cstdint>

#include "line_end_scan_sse2.h"

namespace halvorn {

namespace avx2 {

__attribute__((target("avx2"))) inline __m256i load32(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// One bit per byte of `bytes` that is 26 (Ctrl-Z) or less.
__attribute__((target("avx2"))) inline std::uint64_t lowControlBits(__m256i bytes) {
  const __m256i aboveCtrlZ = _mm256_subs_epu8(bytes, _mm256_set1_epi8(CTRLZ));  // zero where 26 or less
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(aboveCtrlZ, _mm256_setzero_si256())));
}

}  // namespace avx2

__attribute__((target("avx2"))) inline const char* findLineEndAvx2(const char* begin, const char* end) {
  const char* p = begin;
  while (end - p >= 64) {
    const __m256i a = avx2::load32(p);
    const __m256i b = avx2::load32(p + 32);
    if (avx2::lowControlBits(_mm256_min_epu8(a, b)) != 0) {
      std::uint64_t low = avx2::lowControlBits(a) | avx2::lowControlBits(b) << 32;
      do {
        const char* at = p + std::countr_zero(low);
        if (isLineEnd(*at)) return at;
        low &= low - 1;
      } while (low != 0);
    }
    p += 64;
  }
  return findLineEndSse2(p, end);
}

}  // namespace halvorn
