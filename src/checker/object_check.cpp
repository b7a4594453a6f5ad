#include "checker/object_check.h"

#include <memory>
#include <optional>
#include <string>

#include "checker/checker_platform.h"
#include "checker/line_explainer.h"
#include "checker/text_encoding.h"
#include "loader/record_layout.h"
#include "platform/system_codes.h"
#include "run/program_run.h"

namespace halvorn::checker {

namespace {

// Passes on what the report is to hear: every record and error, and the
// warnings that the command line did not silence.
class SilencingReport final : public Report {
 public:
  SilencingReport(Report& report, const Silenced& silenced) : report_(report), silenced_(silenced) {}
  void begin(std::string_view file, std::int32_t loadAddress) override { report_.begin(file, loadAddress); }
  void record(const RecordExplanation& record, bool afterStop) override { report_.record(record, afterStop); }
  void warning(const Warning& warning) override {
    if (!silenced_[static_cast<std::size_t>(codeOf(warning))]) report_.warning(warning);
  }
  void end(const FileVerdict& verdict) override { report_.end(verdict); }

 private:
  Report& report_;
  const Silenced& silenced_;
};

// True for a line of nothing but blanks, tabs and line ends.
bool isBlank(const LoaderState& state) {
  for (std::int32_t column = 1; column <= state.LINELENGTH; ++column) {
    const char c = state.LINE[static_cast<std::size_t>(column)];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// The lines after the loader's stop at a refused record, explained up to
// the end record or the end of the file, with the loader's own reader.
void explainAfterStop(LoaderState& state, LineExplainer& explainer) {
  FILESTATUS status = FILESTATUS::CORRECT;
  while (true) {
    state.GETEVERYLINE(state.LINELENGTH, status);
    if (status == FILESTATUS::ENDOFFILE) return;
    explainer.lineAfterStop(state);
    if (explainer.endLine() != 0) return;
  }
}

// The lines after the end record and the bytes after a Ctrl-Z, read on with
// the loader's own reader and buffer, so that memory stays as bounded as
// the load's. `lineReader` as the explainer's.
void warnAboutUnread(LoaderState& state, const LineExplainer& explainer, Report& report, Report* lineReader) {
  FILESTATUS status = FILESTATUS::CORRECT;
  const std::int32_t endLine = explainer.endLine();
  if (endLine > 0) {
    // Blank lines after the end are common and harmless; others are not.
    std::int32_t first = 0;
    std::int32_t last = 0;
    while (true) {
      state.GETEVERYLINE(state.LINELENGTH, status);
      if (status == FILESTATUS::ENDOFFILE) break;
      if (lineReader != nullptr) lineReader->lineRead(state.RECNR, keptLine(state));
      if (isBlank(state)) continue;
      if (first == 0) first = state.RECNR;
      last = state.RECNR;
    }
    if (first > 0) report.warning({WarningKind::LINESAFTEREND, first, 0, last, 0, 0, explainer.afterStop()});
  }
  const std::int32_t lines = state.RECNR;
  const std::int64_t lastLength = state.LINEFULLLENGTH;
  const CTRLZPLACE place = state.PASSCTRLZ();
  if (place == CTRLZPLACE::NONE) return;
  // A Ctrl-Z that cut a line short stands on that line, after its characters.
  const bool startsLine = place == CTRLZPLACE::STARTOFLINE;
  const std::int32_t line = startsLine ? lines + 1 : lines;
  const auto column = static_cast<std::int32_t>(startsLine ? 1 : lastLength + 1);
  status = FILESTATUS::CORRECT;
  state.GETEVERYLINE(state.LINELENGTH, status);
  const bool more = status != FILESTATUS::ENDOFFILE || state.PASSCTRLZ() != CTRLZPLACE::NONE;
  if (more) report.warning({WarningKind::TEXTAFTERCTRLZ, line, column, 0, 0, 0, explainer.afterStop()});
}

}  // namespace

CheckOutcome ObjectChecker::check(const std::string& name, std::int32_t loadAddress, Report& destination) {
  ObjectSource source;
  if (name == STANDARDINPUT) {
    source.standardInput = true;
  } else {
    const OpenResult opened = native_.openForReading(name);
    if (opened.code != 0) return {Verdict::UNREADABLE, opened.code};
    if (!native_.fileExists(name)) {
      // Opened, yet no file: a directory, whose read would fail the same way.
      (void)native_.close(opened.handle);
      return {Verdict::UNREADABLE, ACCESSDENIED};
    }
    source.file = opened.handle;
  }

  SilencingReport report(destination, silenced_);
  if (kept_ != nullptr) kept_->clear();
  CheckerPlatform world(native_, source, kept_);
  world.onFirstBytes([&report](std::string_view head) {
    if (const std::optional<Warning> warning = encodingWarning(head)) report.warning(*warning);
  });
  // The state holds the 64 KB store and the read buffer: too large for the stack.
  const auto state = std::make_unique<LoaderState>(world);
  entries_ = EntryTable{};
  fixups_.clear();
  Report* const lineReader = destination.countsCharacters() ? &destination : nullptr;
  LineExplainer work(report, entries_, fixups_, lineReader);
  report.begin(name, loadAddress);
  const int status = state->RUNFILE(work, name, loadAddress);

  FileVerdict verdict;
  verdict.loaderOutput = world.loaderOutput();
  verdict.entries = &entries_;
  CheckOutcome outcome;
  if (status == EXITLOADED || status == EXITREFUSED) {
    // The file exists and the address is in range: only a record refuses.
    const bool loads = status == EXITLOADED;
    verdict.verdict = loads ? Verdict::LOADS : Verdict::REFUSED;
    verdict.failedLine = loads ? 0 : state->RECNR;
    verdict.imageFirst = state->LDADDR;
    verdict.imageLast = state->PC;
    std::int32_t lastLine = state->RECNR;
    try {
      if (!loads) {
        explainAfterStop(*state, work);
        lastLine = state->RECNR;
      }
      work.finish();
      // Reading on moves the line count past the object's last line.
      warnAboutUnread(*state, work, report, lineReader);
    } catch (const ProgramEnd&) {
      // The loader never reads so far; the checker could not either.
      outcome.failure = world.readFailure() != 0 ? world.readFailure() : GENERALFAILURE;
    }
    if (work.endLine() == 0) {
      report.warning({WarningKind::NOENDRECORD, lastLine > 0 ? lastLine : 1, 0, 0, 0, 0, work.afterStop()});
    }
    if (loads) fixups_.judge(state->PC, [&report](const Warning& warning) { report.warning(warning); });
  } else {
    verdict.verdict = Verdict::UNREADABLE;
    outcome.failure = world.readFailure() != 0 ? world.readFailure() : GENERALFAILURE;
  }
  outcome.verdict = outcome.failure != 0 ? Verdict::UNREADABLE : verdict.verdict;
  report.end(verdict);
  if (!source.standardInput) (void)native_.close(source.file);
  return outcome;
}

}  // namespace halvorn::checker
