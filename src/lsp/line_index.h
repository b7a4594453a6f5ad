// The lines of a document, found by the loader's line ends: CR LF, a lone
// LF, a lone CR (the protocol's too).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace halvorn::lsp {

class LineIndex {
 public:
  // Indexes `text` (shorter than 4 GiB, as every message body is), which
  // must outlive the index's use; the index's memory is kept from document
  // to document.
  void index(std::string_view text);
  // Line `number` (from 1) without its line end; empty past the last.
  std::string_view line(std::int32_t number) const;
  // The lines, the one after a final line end counted too.
  std::int32_t count() const { return static_cast<std::int32_t>(starts_.size()); }

 private:
  std::string_view text_;
  // Four bytes a line: an index kept beside each open document.
  std::vector<std::uint32_t> starts_;
};

}  // namespace halvorn::lsp
