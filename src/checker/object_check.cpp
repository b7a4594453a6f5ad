#include "checker/object_check.h"

#include <memory>
#include <string>

#include "checker/checker_platform.h"
#include "checker/line_explainer.h"
#include "platform/system_codes.h"
#include "run/program_run.h"
#include "vectors/line_end_scan.h"

namespace halvorn::checker {

namespace {

// The lines after the end record and the bytes after a Ctrl-Z, read on with
// the loader's own reader and buffer, so that memory stays as bounded as
// the load's.
void warnAboutUnread(LoaderState& state, const CheckerPlatform& world, std::int32_t endLine, Report& report) {
  std::int32_t length = state.LINELENGTH;
  FILESTATUS status = FILESTATUS::CORRECT;
  if (endLine > 0) {
    do state.GETEVERYLINE(length, status);
    while (status != FILESTATUS::ENDOFFILE);
    if (state.RECNR > endLine) report.warning({WarningKind::LINESAFTEREND, endLine + 1, 0, state.RECNR});
  }
  // The reader stops in front of a Ctrl-Z and leaves it in its buffer.
  if (state.OBJECTPOS >= state.OBJECTEND || state.OBJECTBUFFER[state.OBJECTPOS] != CTRLZ) return;
  const int before =
      state.OBJECTPOS > 0 ? static_cast<unsigned char>(state.OBJECTBUFFER[state.OBJECTPOS - 1]) : world.lastByteBeforeBlock();
  // A Ctrl-Z that cut a line short stands on that line, after its characters.
  const bool startsLine = state.RECNR == 0 || before == '\n' || before == '\r';
  const std::int32_t line = startsLine ? state.RECNR + 1 : state.RECNR;
  const auto column = static_cast<std::int32_t>(startsLine ? 1 : state.LINEFULLLENGTH + 1);
  ++state.OBJECTPOS;
  status = FILESTATUS::CORRECT;
  state.GETEVERYLINE(length, status);
  const bool more = status != FILESTATUS::ENDOFFILE || state.OBJECTPOS < state.OBJECTEND;
  if (more) report.warning({WarningKind::TEXTAFTERCTRLZ, line, column});
}

}  // namespace

CheckOutcome ObjectChecker::check(const std::string& name, std::int32_t loadAddress, Report& report) {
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

  CheckerPlatform world(native_, {"halvornbinloader", name, std::to_string(loadAddress)}, source);
  // The state holds the 64 KB store and the read buffer: too large for the stack.
  const auto state = std::make_unique<LoaderState>(world);
  entries_ = EntryTable{};
  fixups_.clear();
  LineExplainer work(report, entries_, fixups_);
  report.begin(name, loadAddress);
  const int status = state->RUN(work);

  FileVerdict verdict;
  verdict.loaderOutput = world.loaderOutput();
  verdict.entries = &entries_;
  CheckOutcome outcome;
  if (status == EXITLOADED) {
    verdict.verdict = Verdict::LOADS;
    verdict.imageFirst = state->LDADDR;
    verdict.imageLast = state->PC;
    // Reading on moves the line count past the object's last line.
    const std::int32_t lastLine = state->RECNR > 0 ? state->RECNR : 1;
    try {
      warnAboutUnread(*state, world, work.endLine(), report);
    } catch (const ProgramEnd&) {
      // The loader never reads so far; the checker could not either.
      outcome.failure = world.readFailure() != 0 ? world.readFailure() : GENERALFAILURE;
    }
    if (work.endLine() == 0) {
      report.warning({WarningKind::NOENDRECORD, lastLine});
    }
    fixups_.judge(state->PC, [&report](const Warning& warning) { report.warning(warning); });
  } else if (status == EXITREFUSED) {
    // The file exists and the address is in range: only a record refuses.
    verdict.verdict = Verdict::REFUSED;
    verdict.failedLine = state->RECNR;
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
