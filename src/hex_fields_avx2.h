// Hexadecimal fields decoded 32 characters per step with AVX2, for the
// processors that have it: compiled for AVX2 function by function, and run
// only after hex_fields_decode.h has asked the processor.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "hex_fields.h"
#include "hex_fields_sse2.h"

namespace halvorn {

namespace hexfieldsavx2 {

#define HALVORN_AVX2 __attribute__((target("avx2")))

// Sixteen fields decoded from their 32 characters, as decodeEight does it.
struct SixteenFields {
  __m256i values;  // per 16-bit lane: the field's byte in the low byte, 0 above
  __m256i digits;  // 0xFF for every character that is a hexadecimal digit
};

HALVORN_AVX2 inline SixteenFields decodeSixteen(const char* text) {
  const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
  const __m256i decimal = _mm256_add_epi8(c, _mm256_set1_epi8(static_cast<char>(0x80 - '0')));
  const __m256i isDecimal = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0x80 + 10)), decimal);
  const __m256i folded = _mm256_or_si256(c, _mm256_set1_epi8(0x20));
  const __m256i letter = _mm256_add_epi8(folded, _mm256_set1_epi8(static_cast<char>(0x80 - 'a')));
  const __m256i isLetter = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0x80 + 6)), letter);
  const __m256i nibble = _mm256_and_si256(c, _mm256_set1_epi8(0x0F));
  const __m256i digit = _mm256_add_epi8(nibble, _mm256_and_si256(isLetter, _mm256_set1_epi8(9)));
  const __m256i byteAbove = _mm256_add_epi16(digit, _mm256_slli_epi16(digit, 12));
  return {_mm256_srli_epi16(byteAbove, 8), _mm256_or_si256(isDecimal, isLetter)};
}

// The sixteen bytes of `fields`, in order.
HALVORN_AVX2 inline __m128i packSixteen(__m256i values) {
  return _mm_packus_epi16(_mm256_castsi256_si128(values), _mm256_extracti128_si256(values, 1));
}

// 32 bytes read from LASTSET.data() + n have their last n set (n = 0..32).
inline constexpr std::array<std::uint8_t, 64> LASTSET = [] {
  std::array<std::uint8_t, 64> bytes{};
  for (std::size_t i = 32; i < bytes.size(); ++i) bytes[i] = 0xFF;
  return bytes;
}();

// Sixteen fields per step; the last step is moved back to end with the
// run, and of the fields it decodes again only the new ones are summed
// (their bytes are written twice, the same). `valid` false leaves bytes and
// sum to be found one by one. Needs sixteen fields or more.
HALVORN_AVX2 inline HexFields decodeDigits(const char* text, std::size_t count, std::uint8_t* bytes) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i sums = zero;  // four partial sums, one per 64-bit quarter
  __m256i digits = _mm256_cmpeq_epi8(zero, zero);
  for (std::size_t at = 0; at < count; at += 16) {
    const std::size_t start = std::min(at, count - 16);
    const std::size_t fresh = std::min<std::size_t>(count - at, 16);
    const SixteenFields sixteen = decodeSixteen(text + 2 * start);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + start), packSixteen(sixteen.values));
    const __m256i freshMask = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(LASTSET.data() + 2 * fresh));
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(_mm256_and_si256(sixteen.values, freshMask), zero));
    digits = _mm256_and_si256(digits, sixteen.digits);
  }
  const __m128i halves = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  const __m128i total = _mm_add_epi64(halves, _mm_unpackhi_epi64(halves, halves));
  return {_mm_cvtsi128_si32(total), _mm256_movemask_epi8(digits) == -1};
}

#undef HALVORN_AVX2

}  // namespace hexfieldsavx2

// The same result as decodeHexFieldsOneByOne, reading no character outside
// the 2 * count at `text`. Fewer than sixteen fields go the SSE2 way; a run
// with a character that is no digit is decoded again one by one: such a
// record fails, and the slow way then gives its bytes and sum exactly.
inline HexFields decodeHexFieldsAvx2(const char* text, std::size_t count, std::uint8_t* bytes) {
  if (count < 16) return decodeHexFieldsSse2(text, count, bytes);
  const HexFields fields = hexfieldsavx2::decodeDigits(text, count, bytes);
  return fields.valid ? fields : decodeHexFieldsOneByOne(text, count, bytes);
}

}  // namespace halvorn
