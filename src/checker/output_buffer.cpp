#include "checker/output_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/system_codes.h"

namespace halvorn::checker {

void OutputBuffer::write(std::string_view text) {
  // A piece as large as a page's part goes out as it is, after what the
  // buffer holds: copied, it would only touch more memory.
  if (text.size() >= directSize) {
    flush();
    writeOut(text);
    return;
  }
  while (!text.empty()) {
    if (used_ == capacity) flush();
    const std::size_t part = std::min(text.size(), capacity - used_);
    std::memcpy(buffer_.get() + used_, text.data(), part);
    used_ += part;
    text.remove_prefix(part);
  }
}

void OutputBuffer::flush() {
  const std::string_view pending(buffer_.get(), used_);
  used_ = 0;
  writeOut(pending);
}

void OutputBuffer::writeOut(std::string_view pending) {
  while (!pending.empty()) {
    const IoResult written = platform_.writeStandardOutput(pending);
    if (written.code != 0) throw OutputFailure{written.code};
    if (written.count == 0) throw OutputFailure{diskFull};
    pending.remove_prefix(written.count);
  }
}

}  // namespace halvorn::checker
