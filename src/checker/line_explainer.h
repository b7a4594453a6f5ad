// The checker's watch over a load, and over the lines it reads on after
// the loader's stop: a record explained from the load's own facts, a
// passed-over line that looks like one warned about, what a later line
// needs to know (entries set, fix-ups ahead of the code, the end record),
// and the loader's console lines kept. After the stop it explains the lines
// the loader never reads as the loader would if the refused record had
// been right.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checker/explanation.h"
#include "checker/fixup_tracker.h"
#include "checker/report.h"
#include "loader/load_object.h"

namespace halvorn::checker {

// The line that `reader` holds as the loader keeps it, for Report::lineRead.
inline std::string_view keptLine(const LineReader& reader) {
  return {reader.line().data() + 1, static_cast<std::size_t>(reader.lineLength())};
}

class LineExplainer {
 public:
  static constexpr bool explainsLines = true;

  // `records` hears every record, `warnings` every warning; `loaderOutput`
  // takes the loader's console lines; `lineReader`: the report that is
  // handed each line's text (lineRead), or null.
  LineExplainer(Report& records, Report& warnings, EntryTable& entries, FixupTracker& fixups,
                std::int32_t loadAddress, std::vector<std::string>& loaderOutput, Report* lineReader);

  // A line the load read, after its record was applied.
  void lineRead(const LineRead& line) {
    if (lineReader_ != nullptr) [[unlikely]] lineReader_->lineRead(line.reader.lineNumber(), keptLine(line.reader));
    if (line.facts == nullptr) {
      passedOver(line.reader);
    } else {
      explain(line.reader, *line.facts);
    }
    // The loader stops after a refused record; the lines after it are read on.
    if (line.refused) afterStop_ = true;
  }
  // A console line the load printed.
  void printed(std::string_view text, const char*) { loaderOutput_.emplace_back(text); }
  // A line read on after the loader's stop, with `reader`: PC is the one
  // the lines before it would leave.
  void lineAfterStop(const LineReader& reader);
  // The end of the object file (or of its records, at the end record):
  // the note that counts code records refused again for the store.
  void finish();

  // The line of the end record, or 0 when none was read.
  std::int32_t endLine() const { return endLine_; }
  // True once the loader has stopped: every later line is read on.
  bool afterStop() const { return afterStop_; }
  // PC as the lines so far leave it: after the stop, as if the refused
  // record had been right.
  std::int32_t pc() const { return pc_; }

 private:
  void explain(const LineReader& reader, const RecordFacts& record);
  void passedOver(const LineReader& reader);
  void afterRecord(const LineReader& reader, const RecordFacts& record);
  [[gnu::noinline]] void warn(Diagnostic warning) {
    warning.afterStop = afterStop_;
    warnings_.warning(warning);
  }
  // True for a record whose store-exhausted fault only repeats an earlier one's cause.
  bool repeatsStoreFault(const RecordFacts& record);

  Report& records_;
  Report& warnings_;
  Report* lineReader_;
  EntryTable& entries_;
  FixupTracker& fixups_;
  std::int32_t loadAddress_;
  std::vector<std::string>& loaderOutput_;
  RecordExplanation record_;  // a line read on after the stop, or a record with a fault dropped
  std::int32_t endLine_ = 0;
  bool afterStop_ = false;
  std::int32_t pc_;  // PC as the lines so far leave it
  // The line that first set each procedure entry, after the stop as well.
  std::array<std::int32_t, MAXPROC + 1> entryLines_{};
  // The first store-exhausted record, and the later code records that
  // would not fit either.
  std::int32_t storeExhaustedLine_ = 0;
  std::int64_t storeExhaustedAgain_ = 0;
  std::int32_t lastStoreExhausted_ = 0;
};

static_assert(LoadObserver<LineExplainer>);


}  // namespace halvorn::checker
