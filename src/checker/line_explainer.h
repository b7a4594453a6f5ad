// The checker's work on each line of the record loop: a record explained, a
// passed-over line that looks like one warned about, and what a later line
// needs to know (entries set, fix-ups ahead of the code, the end record).
// After the loader's stop it goes on with the lines the loader never reads,
// explaining them as the loader would if the refused record had been right.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "checker/explanation.h"
#include "checker/fixup_tracker.h"
#include "checker/report.h"
#include "state/loader_state.h"

namespace halvorn::checker {

class LineExplainer {
 public:
  static constexpr bool SEESEVERYLINE = true;

  // `lineReader`: the report that is handed each line's text (lineRead), or
  // null.
  LineExplainer(Report& report, EntryTable& entries, FixupTracker& fixups, Report* lineReader);

  // A line the loader read, after its handler ran.
  void lineDone(const LoaderState& state, std::int32_t pcBefore);
  // A line read on after the loader's stop, in `state.LINE`: PC is the one
  // the lines before it would leave.
  void lineAfterStop(const LoaderState& state);
  // The end of the object file (or of its records, at the end record):
  // the note that counts code records refused again for the store.
  void finish();

  // The line of the end record, or 0 when none was read.
  std::int32_t endLine() const { return endLine_; }
  // True once the loader has stopped: every later line is read on.
  bool afterStop() const { return afterStop_; }

 private:
  void explain(const LoaderState& state, std::int32_t pcBefore);
  void passedOver(const LoaderState& state);
  void afterRecord(const LoaderState& state);
  void warn(Warning warning) {
    warning.afterStop = afterStop_;
    report_.warning(warning);
  }
  // Drops a store-exhausted fault that only repeats an earlier one's cause.
  void dropRepeatedStoreFault();

  Report& report_;
  Report* lineReader_;
  EntryTable& entries_;
  FixupTracker& fixups_;
  RecordExplanation record_;
  std::int32_t endLine_ = 0;
  bool afterStop_ = false;
  std::int32_t pc_ = 0;  // PC as the lines so far leave it
  // The line that first set each procedure entry, after the stop as well.
  std::array<std::int32_t, MAXPROC + 1> entryLines_{};
  // The first store-exhausted record, and the later code records that
  // would not fit either.
  std::int32_t storeExhaustedLine_ = 0;
  std::int64_t storeExhaustedAgain_ = 0;
  std::int32_t lastStoreExhausted_ = 0;
};

static_assert(LineWork<LineExplainer>);

// The line in `state.LINE` as the loader keeps it, for Report::lineRead.
inline std::string_view keptLine(const LoaderState& state) {
  return {state.LINE.data() + 1, static_cast<std::size_t>(state.LINELENGTH)};
}

}  // namespace halvorn::checker
