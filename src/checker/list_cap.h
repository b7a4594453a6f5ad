// The one bound on a list of findings: at most LIMIT items, and the rest
// counted for one last item that says how many were left out, so that a
// list stays short whatever a file holds. The checker's diagnostics and every
// list that the language server sends stop at it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace halvorn::checker {

class ListCap {
 public:
  static constexpr std::size_t limit = 10000;

  // True while the list has room for the item of line `line`; every later
  // one is counted instead.
  bool admits(std::int32_t line) {
    if (listed_ < limit) {
      ++listed_;
      return true;
    }
    if (leftOut_++ == 0) firstLineLeftOut_ = line;
    return false;
  }
  // The items not admitted, and the line of the first of them.
  std::int64_t leftOut() const { return leftOut_; }
  std::int32_t firstLineLeftOut() const { return firstLineLeftOut_; }

 private:
  std::size_t listed_ = 0;
  std::int64_t leftOut_ = 0;
  std::int32_t firstLineLeftOut_ = 0;
};

}  // namespace halvorn::checker
