// Fix-ups that patch store positions the code has not reached yet. Only at
// the end of the object is the image's last position known, and with it
// whether such a patch lands in the image file. One slot per store
// position, so that a file of any length needs the same memory.
#pragma once

#include <cstdint>
#include <vector>

#include "checker/explanation.h"

namespace halvorn::checker {

class FixupTracker {
 public:
  FixupTracker();

  // Forgets every fix-up noted for an earlier file.
  void clear();
  // Notes the fix-up on `line` whose high byte goes to `address`.
  void note(std::int32_t address, std::int32_t line);
  // The warnings, in line order, for fix-ups that reach past `imageLast`,
  // those on lines after `stopLine` (the line the loader refused, 0 where
  // it loads) marked after the stop; calls `emit` once for each.
  template <class Emit>
  void judge(std::int32_t imageLast, std::int32_t stopLine, Emit&& emit);

 private:
  struct Position {
    std::int32_t firstLine = 0;  // 0 while no fix-up is noted here
    std::int32_t count = 0;
  };
  std::vector<Position> positions_;
  std::vector<std::int32_t> noted_;  // the positions in use, for clear and judge
};

template <class Emit>
void FixupTracker::judge(std::int32_t imageLast, std::int32_t stopLine, Emit&& emit) {
  using diagnostics::arg;
  // First lines only grow as positions are first noted, so noted_ is in line order.
  for (const std::int32_t address : noted_) {
    const Position& position = positions_[static_cast<std::size_t>(address)];
    // The low byte lands at address + 1.
    if (address + 1 <= imageLast) continue;
    Diagnostic warning = diagnostics::makeDiagnostic<DiagnosticCode::fixupPastImage>(
        {position.firstLine}, arg<"at">(address), arg<"next">(address + 1), arg<"lowByteOnly">(address <= imageLast),
        arg<"imageLast">(imageLast), arg<"fixups">(position.count));
    warning.afterStop = stopLine > 0 && position.firstLine > stopLine;
    emit(warning);
  }
}

}  // namespace halvorn::checker
