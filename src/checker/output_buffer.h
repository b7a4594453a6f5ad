// Standard output through a fixed buffer: the checker's lines cost one
// system call per buffer, not one per line.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/platform.h"

namespace halvorn::checker {

// Thrown when standard output refuses a write, with the system's code.
struct OutputFailure {
  SystemCode code;
};

class OutputBuffer {
 public:
  explicit OutputBuffer(Platform& platform) : platform_(platform) {}
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void write(std::string_view text);
  void write(char c) {
    if (used_ == buffer_.size()) flush();
    buffer_[used_++] = c;
  }
  // At least `size` (at most the buffer's size) free bytes to write into
  // in place, then `used` with the end of what was written there.
  char* room(std::size_t size) {
    if (buffer_.size() - used_ < size) flush();
    return buffer_.data() + used_;
  }
  void used(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
  // Writes out what the buffer holds, continuing partial writes.
  void flush();

 private:
  Platform& platform_;
  std::array<char, 65536> buffer_;
  std::size_t used_ = 0;
};

}  // namespace halvorn::checker
