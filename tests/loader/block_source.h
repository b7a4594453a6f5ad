// Bytes held in memory and handed out in blocks of at most a given size, so
// that a test sees where the line reader's blocks end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "loader/byte_source.h"

namespace halvorn::testing {

class BlockSource final : public ByteSource {
 public:
  BlockSource(std::string_view bytes, std::size_t blockSize) : rest_(bytes), blockSize_(blockSize) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min({size, blockSize_, rest_.size()});
    if (count != 0) std::memcpy(buffer, rest_.data(), count);
    rest_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view rest_;
  std::size_t blockSize_;
};

}  // namespace halvorn::testing
