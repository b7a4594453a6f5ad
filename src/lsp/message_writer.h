// Messages to the client, each framed by its Content-Length header.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace halvorn::lsp {

class MessageWriter {
 public:
  explicit MessageWriter(Platform& platform) : platform_(platform) {}

  // Writes `body` with its header; false once standard output has failed,
  // after which nothing more is written.
  bool write(std::string_view body);
  bool failed() const { return failed_; }

 private:
  bool writeAll(std::string_view bytes);

  Platform& platform_;
  std::string header_;
  bool failed_ = false;
};

}  // namespace halvorn::lsp
