// The checker's work on each line of the record loop: a record explained, a
// passed-over line that looks like one warned about, and what a later line
// needs to know (entries set, fix-ups ahead of the code, the end record).
#pragma once

#include <cstdint>

#include "checker/explanation.h"
#include "checker/fixup_tracker.h"
#include "checker/report.h"
#include "state/loader_state.h"

namespace halvorn::checker {

class LineExplainer {
 public:
  static constexpr bool SEESEVERYLINE = true;

  LineExplainer(Report& report, EntryTable& entries, FixupTracker& fixups)
      : report_(report), entries_(entries), fixups_(fixups) {}

  void lineDone(const LoaderState& state, std::int32_t pcBefore);

  // The line of the end record, or 0 when none was read.
  std::int32_t endLine() const { return endLine_; }

 private:
  void passedOver(const LoaderState& state);
  void afterRecord(const LoaderState& state);

  Report& report_;
  EntryTable& entries_;
  FixupTracker& fixups_;
  RecordExplanation record_;
  std::int32_t endLine_ = 0;
};

static_assert(LineWork<LineExplainer>);

}  // namespace halvorn::checker
