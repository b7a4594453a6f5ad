// Hexadecimal fields decoded 32 characters per step with AVX2, for the
// processors that have it: compiled for AVX2 function by function, and run
// only where the start-up probe found it (vector_paths.h).
#pragma once

#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "vectors/avx2_support.h"
#include "vectors/hex_fields.h"
#include "vectors/hex_fields_sse2.h"

namespace halvorn {

namespace hexfieldsavx2 {

// Sixteen fields decoded from their 32 characters.
struct SixteenFields {
  __m256i values;  // per 16-bit lane: the field's byte in the low byte, 0 above
  __m256i digits;  // per character: 0 where it is no hexadecimal digit
};

// Each 128-bit half of the tables below holds the same sixteen entries:
// a byte shuffle looks them up by a character's high or low four bits.
HALVORN_AVX2 inline __m256i sixteenEntries(char e0, char e1, char e2, char e3, char e4, char e5, char e6, char e7,
                                           char e8, char e9, char e10, char e11, char e12, char e13, char e14,
                                           char e15) {
  return _mm256_setr_epi8(e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15, e0, e1, e2, e3, e4,
                          e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15);
}

// A character is a digit where the class of its high four bits ("0".."9"
// 1, "A".."F" and "a".."f" 2) meets that of its low four bits (0..9 1,
// 1..6 2). A digit's value is its low four bits, 9 more for a letter.
HALVORN_AVX2 inline SixteenFields decodeSixteen(const char* text) {
  const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
  const __m256i lowFour = _mm256_set1_epi8(0x0F);
  const __m256i low = _mm256_and_si256(c, lowFour);
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(c, 4), lowFour);
  const __m256i highClass = _mm256_shuffle_epi8(sixteenEntries(0, 0, 0, 1, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0), high);
  const __m256i lowClass = _mm256_shuffle_epi8(sixteenEntries(1, 3, 3, 3, 3, 3, 3, 1, 1, 1, 0, 0, 0, 0, 0, 0), low);
  const __m256i letterAdd = _mm256_shuffle_epi8(sixteenEntries(0, 0, 0, 0, 9, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0), high);
  const __m256i digit = _mm256_add_epi8(low, letterAdd);
  // 16 times the first digit of each field plus the second, in 16 bits.
  const __m256i values = _mm256_maddubs_epi16(digit, _mm256_set1_epi16(0x0110));
  return {values, _mm256_and_si256(highClass, lowClass)};
}

// The sixteen field bytes of `values`, in order.
HALVORN_AVX2 inline __m128i packSixteen(__m256i values) {
  return _mm_packus_epi16(_mm256_castsi256_si128(values), _mm256_extracti128_si256(values, 1));
}

// 32 bytes read from lastSet.data() + n have their last n set (n = 0..32).
inline constexpr std::array<std::uint8_t, 64> lastSet = [] {
  std::array<std::uint8_t, 64> bytes{};
  for (std::size_t i = 32; i < bytes.size(); ++i) bytes[i] = 0xFF;
  return bytes;
}();

// Sixteen fields per step, then the last sixteen again for a run that is
// no multiple of sixteen: of those only the new ones are summed (their bytes
// are written twice, the same). `valid` false leaves bytes and sum to be
// found one by one. Needs sixteen fields or more.
HALVORN_AVX2 inline HexFields decodeDigits(const char* text, std::size_t count, std::uint8_t* bytes) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i sums = zero;  // four partial sums, one per 64-bit quarter
  __m256i digits = _mm256_cmpeq_epi8(zero, zero);  // the least class of every character
  std::size_t done = 0;
  for (; done + 16 <= count; done += 16) {
    const SixteenFields sixteen = decodeSixteen(text + 2 * done);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + done), packSixteen(sixteen.values));
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(sixteen.values, zero));
    digits = _mm256_min_epu8(digits, sixteen.digits);
  }
  if (const std::size_t rest = count - done; rest != 0) {
    const std::size_t last = count - 16;
    const SixteenFields sixteen = decodeSixteen(text + 2 * last);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + last), packSixteen(sixteen.values));
    const __m256i fresh = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lastSet.data() + 2 * rest));
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(_mm256_and_si256(sixteen.values, fresh), zero));
    digits = _mm256_min_epu8(digits, sixteen.digits);
  }
  const __m128i halves = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  const __m128i total = _mm_add_epi64(halves, _mm_unpackhi_epi64(halves, halves));
  return {_mm_cvtsi128_si32(total), _mm256_movemask_epi8(_mm256_cmpeq_epi8(digits, zero)) == 0};
}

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
