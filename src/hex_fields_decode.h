// decodeHexFields: the fastest decode of a run of hexadecimal fields that
// the target processor is sure to have, chosen when the loader is compiled.
// Every choice gives what decodeHexFieldsOneByOne gives, and reads the
// 2 * count characters at `text` and no others.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hex_fields.h"

#if defined(__x86_64__) || defined(_M_X64)
#include "hex_fields_sse2.h"

namespace halvorn {
inline constexpr const char* HEXFIELDSDECODE = "SSE2";
inline HexFields decodeHexFields(const char* text, std::size_t count, std::uint8_t* bytes) {
  return decodeHexFieldsSse2(text, count, bytes);
}
}  // namespace halvorn

#else

namespace halvorn {
inline constexpr const char* HEXFIELDSDECODE = "one by one";
inline HexFields decodeHexFields(const char* text, std::size_t count, std::uint8_t* bytes) {
  return decodeHexFieldsOneByOne(text, count, bytes);
}
}  // namespace halvorn

#endif
