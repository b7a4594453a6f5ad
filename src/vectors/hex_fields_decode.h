// decodeHexFields: the code record's decode of its data fields, with the
// vector path that this build and processor run (vector_paths.h). Every
// path gives what decodeHexFieldsOneByOne gives, and reads the 2 * count
// characters at `text` and no others.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vectors/hex_fields.h"
#include "vectors/vector_paths.h"

namespace halvorn {

inline HexFields decodeHexFields(const char* text, std::size_t count, std::uint8_t* bytes) {
  return widePathRuns ? WidePath::decodeHexFields(text, count, bytes) : NarrowPath::decodeHexFields(text, count, bytes);
}

}  // namespace halvorn
