// Standard output through a fixed buffer: the checker's lines cost one
// system call per buffer, not one per line.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/platform.h"

namespace halvorn::checker {

// Thrown when standard output refuses a write, with the system's code.
struct OutputFailure {
  SystemCode code;
};

class OutputBuffer {
 public:
  explicit OutputBuffer(Platform& platform) : platform_(platform), buffer_(new char[capacity]) {}
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // `text` after what was written before; one of `directSize` or more
  // straight to standard output.
  void write(std::string_view text);
  void write(char c) {
    if (used_ == capacity) flush();
    buffer_[used_++] = c;
  }
  // At least `size` (at most the buffer's size) free bytes to write into
  // in place, then `used` with the end of what was written there.
  char* room(std::size_t size) {
    if (capacity - used_ < size) flush();
    return buffer_.get() + used_;
  }
  void used(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
  // Writes out what the buffer holds, continuing partial writes.
  void flush();

 private:
  // A report of gigabytes is written in few calls; on the heap, as it is
  // too large for every stack.
  static constexpr std::size_t capacity = std::size_t{1} << 20;
  static constexpr std::size_t directSize = std::size_t{64} << 10;
  // `pending` to standard output, continuing partial writes.
  void writeOut(std::string_view pending);
  Platform& platform_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace halvorn::checker
