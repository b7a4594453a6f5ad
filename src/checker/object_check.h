// One object file checked: the real loader run on it in the checker's own
// world, every line explained on the way, and the lines the loader never
// reads warned about after it stopped.
#pragma once

#include <cstdint>
#include <string>

#include "checker/explanation.h"
#include "checker/fixup_tracker.h"
#include "checker/report.h"
#include "platform/platform.h"

namespace halvorn::checker {

// The name that stands for standard input.
inline constexpr std::string_view STANDARDINPUT = "-";

struct CheckOutcome {
  Verdict verdict = Verdict::REFUSED;
  SystemCode failure = 0;  // why the file could not be opened or read
};

class ObjectChecker {
 public:
  explicit ObjectChecker(Platform& native) : native_(native) {}

  // Checks the object file `name` (or standard input for "-") loaded at
  // `loadAddress` (0..65535). Nothing reaches `report` when the file cannot
  // be opened; a read that fails later ends the file's report early.
  CheckOutcome check(const std::string& name, std::int32_t loadAddress, Report& report);

 private:
  Platform& native_;
  FixupTracker fixups_;
  EntryTable entries_;
};

}  // namespace halvorn::checker
