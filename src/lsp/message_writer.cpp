#include "lsp/message_writer.h"

namespace halvorn::lsp {

bool MessageWriter::write(std::string_view body) {
  header_.assign("Content-Length: ");
  header_ += std::to_string(body.size());
  header_ += "\r\n\r\n";
  // The body is written where it lies: a whole document's text is not copied
  // once more behind its header.
  return writeAll(header_) && writeAll(body);
}

bool MessageWriter::writeAll(std::string_view rest) {
  if (failed_) return false;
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
