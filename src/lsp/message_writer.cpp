#include "lsp/message_writer.h"

namespace halvorn::lsp {

bool MessageWriter::write(std::string_view body) {
  if (failed_) return false;
  frame_.assign("Content-Length: ");
  frame_ += std::to_string(body.size());
  frame_ += "\r\n\r\n";
  frame_ += body;
  std::string_view rest = frame_;
  while (!rest.empty()) {
    const IoResult put = platform_.writeStandardOutput(rest);
    // A write that moves nothing would be tried for ever.
    if (put.code != 0 || put.count == 0) {
      failed_ = true;
      return false;
    }
    rest.remove_prefix(put.count < rest.size() ? put.count : rest.size());
  }
  return true;
}

}  // namespace halvorn::lsp
