/*
 * Records the offset at which each line begins in one pass over the text, then cuts out a line by
 * scanning from its start to the next line end.
 */
#include "lsp/line_index.h"

#include "lsp/message_reader.h"

namespace halvorn::lsp {

static_assert(maxBody < (std::size_t{1} << 32), "a document's line starts are kept in 32 bits");

void LineIndex::index(std::string_view text) {
  text_ = text;
  starts_.clear();
  starts_.push_back(0);
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Steps onto the LF so that the pair makes one start: "a\r\nb" gives 0 and 3.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    if (text[at] == '\r' || text[at] == '\n') starts_.push_back(static_cast<std::uint32_t>(at + 1));
  }
}

std::string_view LineIndex::line(std::int32_t number) const {
  if (number < 1 || static_cast<std::size_t>(number) > starts_.size()) return {};
  const std::size_t start = starts_[static_cast<std::size_t>(number) - 1];
  std::size_t end = start;
  while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
  return text_.substr(start, end - start);
}

}  // namespace halvorn::lsp
