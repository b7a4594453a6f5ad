#include "lsp/line_index.h"

namespace halvorn::lsp {

void LineIndex::index(std::string_view text) {
  text_ = text;
  starts_.clear();
  starts_.push_back(0);
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    if (text[at] == '\r' || text[at] == '\n') starts_.push_back(at + 1);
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
