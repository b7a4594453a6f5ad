// One object file checked: the real loader run on it in the checker's own
// world, every line explained on the way; after a refused record every later
// line explained as if that record had been right; and the lines after the
// end and the Ctrl-Z warned about.
#pragma once

#include <cstdint>
#include <string>

#include "checker/checker_platform.h"
#include "checker/diagnostic_names.h"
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
  // `silenced`: the warnings that no report hears of.
  explicit ObjectChecker(Platform& native, Silenced silenced = {}) : native_(native), silenced_(silenced) {}

  // Checks the object file `name` (or standard input for "-") loaded at
  // `loadAddress` (0..65535). Nothing reaches `report` when the file cannot
  // be opened; a read that fails later ends the file's report early.
  CheckOutcome check(const std::string& name, std::int32_t loadAddress, Report& report);
  // Makes the checks that follow keep the output files' bytes in `kept`
  // (emptied by each check) instead of writing them nowhere; null again
  // writes them nowhere.
  void keepOutputFiles(KeptOutputFiles* kept) { kept_ = kept; }

 private:
  Platform& native_;
  Silenced silenced_;
  FixupTracker fixups_;
  EntryTable entries_;
  KeptOutputFiles* kept_ = nullptr;
};

}  // namespace halvorn::checker
