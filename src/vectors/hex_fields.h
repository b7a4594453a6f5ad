// A run of two-character hexadecimal fields, as the data of a code record
// lies in its line, decoded to bytes: the reference that the fast decode is
// tested against.
#pragma once

#include <cstddef>
#include <cstdint>

#include "format/hex_pair.h"

namespace halvorn {

// What a run of fields decoded to.
struct HexFields {
  std::int32_t sum;  // of the bytes written, 0xFF counted for every bad field
  bool valid;        // every field was two hexadecimal digits
};

// Decodes the `count` fields at `text` (2 * count characters) into
// bytes[0..count). A field that is no hexadecimal byte is written and summed
// as 0xFF, as the code record has always stored it; `valid` then is false.
inline HexFields decodeHexFieldsOneByOne(const char* text, std::size_t count, std::uint8_t* bytes) {
  std::int32_t sum = 0;
  int invalid = 0;  // negative once a field is not hexadecimal
  for (std::size_t i = 0; i < count; ++i) {
    const int field = hexPairValue(text + 2 * i);
    invalid |= field;
    const auto byte = static_cast<std::uint8_t>(field & 0xFF);
    bytes[i] = byte;
    sum += byte;
  }
  return {sum, invalid >= 0};
}

}  // namespace halvorn
