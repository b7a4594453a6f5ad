// The checksum rule that every record type applies.
#pragma once

#include <cstdint>

namespace halvorn {

// The checksum field that a record whose fields sum to `sum` must hold:
// (16383 - sum) mod 256, which for any valid record is the ones' complement
// of the sum's low byte.
constexpr std::int32_t checksumFor(std::int32_t sum) { return (16383 - sum) % 256; }

// True when `checksumField` is the checksum of a record whose fields sum to
// `sum`.
constexpr bool checksumPasses(std::int32_t sum, std::int32_t checksumField) {
  return checksumFor(sum) == checksumField;
}

}  // namespace halvorn
