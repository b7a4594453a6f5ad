// One object file checked: the loader's own load run on it with the
// checker watching, every line explained on the way; after a refused record
// every later line explained as if that record had been right, with the
// same line reader; and the lines after the end and the Ctrl-Z warned about.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checker/silenced.h"
#include "checker/explanation.h"
#include "checker/fixup_tracker.h"
#include "checker/object_file.h"
#include "checker/report.h"
#include "loader/byte_source.h"
#include "platform/platform.h"

namespace halvorn::checker {

struct CheckOutcome {
  Verdict verdict = Verdict::refused;
  SystemCode failure = 0;  // why the file could not be opened or read
};

class ObjectChecker {
 public:
  // `silenced`: the warnings that no report hears of.
  explicit ObjectChecker(Silenced silenced = {}) : silenced_(silenced) {}

  // Checks the object file that `source` reads from its start, loaded at
  // `loadAddress` (0..65535): `name` as the reports name it, `consoleName`
  // as the loader's console would show it. A read that fails (ReadFailure)
  // ends the file's report early.
  CheckOutcome check(ByteSource& source, std::string_view name, std::string_view consoleName,
                     std::int32_t loadAddress, Report& report);
  // The same for the object file `name` (or standard input for "-") as
  // `platform` opens it. Nothing reaches `report` when it cannot be opened.
  CheckOutcome check(Platform& platform, const std::string& name, std::int32_t loadAddress, Report& report);

 private:
  Silenced silenced_;
  FixupTracker fixups_;
  EntryTable entries_;
  std::vector<std::string> loaderOutput_;
};

}  // namespace halvorn::checker
