// Hexadecimal fields decoded sixteen characters per step with SSE2, which
// every x86-64 processor has. Included only where the compiler targets it
// (sse2_path.h, avx2_path.h).
#pragma once

#include <emmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "vectors/hex_fields.h"

namespace halvorn {

namespace hexfieldssse2 {

// Eight fields decoded from their sixteen characters.
struct EightFields {
  __m128i values;  // per 16-bit lane: the field's byte in the low byte, 0 above
  __m128i digits;  // 0xFF for every character that is a hexadecimal digit
};

// Only signed byte compares exist: each range of digits is moved to the
// bottom of the signed range, where one compare tells it from the rest.
inline EightFields decodeEight(const char* text) {
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const __m128i decimal = _mm_add_epi8(c, _mm_set1_epi8(static_cast<char>(0x80 - '0')));
  const __m128i isDecimal = _mm_cmplt_epi8(decimal, _mm_set1_epi8(static_cast<char>(0x80 + 10)));
  // Setting bit 5 turns "A".."F" into "a".."f" and nothing else into them.
  const __m128i folded = _mm_or_si128(c, _mm_set1_epi8(0x20));
  const __m128i letter = _mm_add_epi8(folded, _mm_set1_epi8(static_cast<char>(0x80 - 'a')));
  const __m128i isLetter = _mm_cmplt_epi8(letter, _mm_set1_epi8(static_cast<char>(0x80 + 6)));
  // The low four bits of "0".."9" are their values, those of a letter 9 less.
  const __m128i nibble = _mm_and_si128(c, _mm_set1_epi8(0x0F));
  const __m128i digit = _mm_add_epi8(nibble, _mm_and_si128(isLetter, _mm_set1_epi8(9)));
  // A lane holds the high digit (the first character) in its low byte and
  // the low digit above it; the high digit added 12 bits up completes the
  // field's byte in the lane's high byte.
  const __m128i byteAbove = _mm_add_epi16(digit, _mm_slli_epi16(digit, 12));
  return {_mm_srli_epi16(byteAbove, 8), _mm_or_si128(isDecimal, isLetter)};
}

// 16 bytes read from lastSet.data() + n have their last n set (n = 0..16).
inline constexpr std::array<std::uint8_t, 32> lastSet = {0,    0,    0,    0,    0,    0,    0,    0,
                                                         0,    0,    0,    0,    0,    0,    0,    0,
                                                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Eight fields per step, then the last eight again for a run that is no
// multiple of eight: of those only the new ones are summed (their bytes are
// written twice, the same). `valid` false leaves bytes and sum to be found
// one by one. Needs eight fields or more.
inline HexFields decodeDigits(const char* text, std::size_t count, std::uint8_t* bytes) {
  const __m128i zero = _mm_setzero_si128();
  __m128i sums = zero;  // two partial sums, one per 64-bit half
  __m128i digits = _mm_cmpeq_epi8(zero, zero);
  std::size_t done = 0;
  for (; done + 16 <= count; done += 16) {
    const EightFields first = decodeEight(text + 2 * done);
    const EightFields second = decodeEight(text + 2 * done + 16);
    const __m128i packed = _mm_packus_epi16(first.values, second.values);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + done), packed);
    sums = _mm_add_epi64(sums, _mm_sad_epu8(packed, zero));
    digits = _mm_and_si128(digits, _mm_and_si128(first.digits, second.digits));
  }
  if (done + 8 <= count) {
    const EightFields eight = decodeEight(text + 2 * done);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + done), _mm_packus_epi16(eight.values, eight.values));
    sums = _mm_add_epi64(sums, _mm_sad_epu8(eight.values, zero));
    digits = _mm_and_si128(digits, eight.digits);
    done += 8;
  }
  if (const std::size_t rest = count - done; rest != 0) {
    const std::size_t last = count - 8;
    const EightFields eight = decodeEight(text + 2 * last);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + last), _mm_packus_epi16(eight.values, eight.values));
    const __m128i fresh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lastSet.data() + 2 * rest));
    sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(eight.values, fresh), zero));
    digits = _mm_and_si128(digits, eight.digits);
  }
  const __m128i total = _mm_add_epi64(sums, _mm_unpackhi_epi64(sums, sums));
  return {_mm_cvtsi128_si32(total), _mm_movemask_epi8(digits) == 0xFFFF};
}

}  // namespace hexfieldssse2

// The same result as decodeHexFieldsOneByOne, reading no character outside
// the 2 * count at `text`. Fewer than eight fields go one by one; a run
// with a character that is no digit is decoded again one by one: such a
// record fails, and the slow way then gives its bytes and sum exactly.
inline HexFields decodeHexFieldsSse2(const char* text, std::size_t count, std::uint8_t* bytes) {
  if (count < 8) return decodeHexFieldsOneByOne(text, count, bytes);
  const HexFields fields = hexfieldssse2::decodeDigits(text, count, bytes);
  return fields.valid ? fields : decodeHexFieldsOneByOne(text, count, bytes);
}

}  // namespace halvorn
