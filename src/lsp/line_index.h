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
  // Indexes `text`, which must outlive the index's use; the index's memory
  // is kept from document to document.
  void index(std::string_view text);
  // Line `number` (from 1) without its line end; empty past the last.
  std::string_view line(std::int32_t number) const;

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

}  // namespace halvorn::lsp
