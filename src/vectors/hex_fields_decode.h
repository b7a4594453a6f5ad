// decodeHexFields: the fastest decode of a run of hexadecimal fields for the
// processor, chosen when the loader is compiled and, where a faster one
// needs a newer processor, when it runs. Every decode gives what
// decodeHexFieldsOneByOne gives, and reads the 2 * count characters at
// `text` and no others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "vectors/hex_fields.h"

namespace halvorn {

// One way to decode, by name, for the tests that hold each to the reference.
struct HexFieldsDecode {
  const char* name;
  HexFields (*decode)(const char* text, std::size_t count, std::uint8_t* bytes);
};

}  // namespace halvorn

#if (defined(__x86_64__) || defined(_M_X64)) && defined(__GNUC__)
// SSE2 is part of every x86-64 processor; AVX2 is asked for at run time.
// GCC and Clang compile the AVX2 functions alone for it.
#include "vectors/avx2_check.h"
#include "vectors/hex_fields_avx2.h"
#include "vectors/hex_fields_sse2.h"

namespace halvorn {

// Asked at start-up, as the line reader asks: every code record reads a
// plain flag, not a static guarded by its first use.
inline const bool HEXFIELDSAVX2RUNS = processorHasAvx2();

inline HexFields decodeHexFields(const char* text, std::size_t count, std::uint8_t* bytes) {
  if (count >= 16 && HEXFIELDSAVX2RUNS) return decodeHexFieldsAvx2(text, count, bytes);
  return decodeHexFieldsSse2(text, count, bytes);
}

inline std::span<const HexFieldsDecode> hexFieldsDecodes() {
  static const HexFieldsDecode decodes[] = {
      {"one by one", decodeHexFieldsOneByOne}, {"SSE2", decodeHexFieldsSse2}, {"AVX2", decodeHexFieldsAvx2}};
  return {decodes, HEXFIELDSAVX2RUNS ? 3u : 2u};
}

}  // namespace halvorn

#elif defined(__x86_64__) || defined(_M_X64)
#include "vectors/hex_fields_sse2.h"

namespace halvorn {

inline HexFields decodeHexFields(const char* text, std::size_t count, std::uint8_t* bytes) {
  return decodeHexFieldsSse2(text, count, bytes);
}

inline std::span<const HexFieldsDecode> hexFieldsDecodes() {
  static const HexFieldsDecode decodes[] = {{"one by one", decodeHexFieldsOneByOne}, {"SSE2", decodeHexFieldsSse2}};
  return decodes;
}

}  // namespace halvorn

#else

namespace halvorn {

inline HexFields decodeHexFields(const char* text, std::size_t count, std::uint8_t* bytes) {
  return decodeHexFieldsOneByOne(text, count, bytes);
}

inline std::span<const HexFieldsDecode> hexFieldsDecodes() {
  static const HexFieldsDecode decodes[] = {{"one by one", decodeHexFieldsOneByOne}};
  return decodes;
}

}  // namespace halvorn

#endif
