// The checksum rule that every record type applies.
#pragma once

#include <cstdint>

namespace halvorn {

// True when `checksumField` is the checksum of a record whose fields sum to
// `sum`: (16383 - sum) mod 256, which for any valid record is the ones'
// complement of the sum's low byte.
constexpr bool checksumPasses(std::int32_t sum, std::int32_t checksumField) {
  return (16383 - sum) % 256 == checksumField;
}

}  // namespace halvorn
