#include "checker/fixup_tracker.h"

#include "format/loader_limits.h"

namespace halvorn::checker {

FixupTracker::FixupTracker() = default;

void FixupTracker::clear() {
  for (const std::int32_t address : noted_) positions_[static_cast<std::size_t>(address)] = Position{};
  noted_.clear();
}

void FixupTracker::note(std::int32_t address, std::int32_t line) {
  // Made at the first fix-up ahead of the code: most objects have none.
  if (positions_.empty()) {
    positions_.resize(MAXSTORE + 1);
    noted_.reserve(MAXSTORE + 1);
  }
  Position& position = positions_[static_cast<std::size_t>(address)];
  if (position.count++ == 0) {
    position.firstLine = line;
    noted_.push_back(address);
  }
}

}  // namespace halvorn::checker
