#include "checker/object_check.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "checker/line_explainer.h"
#include "checker/text_encoding.h"
#include "format/record_layout.h"
#include "loader/load_object.h"
#include "platform/system_codes.h"
#include "run/program_lines.h"

namespace halvorn::checker {

namespace {

// Passes on what the report is to hear: every record and error, and the
// warnings that the command line did not silence.
class SilencingReport final : public Report {
 public:
  SilencingReport(Report& report, const Silenced& silenced) : report_(report), silenced_(silenced) {}
  void begin(std::string_view file, std::int32_t loadAddress) override { report_.begin(file, loadAddress); }
  void record(const RecordExplanation& record, bool afterStop) override { report_.record(record, afterStop); }
  void warning(const Diagnostic& warning) override {
    if (!silenced_[static_cast<std::size_t>(warning.code)]) report_.warning(warning);
  }
  void loaderStopped(std::int32_t line, std::span<const std::string> printed) override {
    report_.loaderStopped(line, printed);
  }
  void end(const FileVerdict& verdict) override { report_.end(verdict); }

 private:
  Report& report_;
  const Silenced& silenced_;
};

// The object file's bytes as the load reads them, its first headSize handed
// to `heard` once, as soon as a read brings them and before the load sees
// them; or all of a shorter file, once a read meets its end. Never where a
// read fails first: the bytes that follow are unknown.
class FirstBytesHeard final : public ByteSource {
 public:
  // Enough to tell a byte order mark and the record type after it.
  static constexpr std::size_t headSize = 5;

  FirstBytesHeard(ByteSource& source, std::function<void(std::string_view)> heard)
      : source_(source), heard_(std::move(heard)) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t got = source_.read(buffer, size);
    if (heard_) {
      const std::size_t taken = std::min(got, head_.size() - headLength_);
      std::memcpy(head_.data() + headLength_, buffer, taken);
      headLength_ += taken;
      if (headLength_ == head_.size() || got == 0) {
        // Cleared before the call, so that it runs once.
        const std::function<void(std::string_view)> heard = std::move(heard_);
        heard_ = nullptr;
        heard(std::string_view(head_.data(), headLength_));
      }
    }
    return got;
  }

 private:
  ByteSource& source_;
  std::function<void(std::string_view)> heard_;
  std::array<char, headSize> head_{};
  std::size_t headLength_ = 0;
};

using diagnostics::arg;
using diagnostics::makeDiagnostic;

// True for a line of nothing but blanks, tabs and line ends.
bool isBlank(const LineReader& reader) {
  for (std::int32_t column = 1; column <= reader.lineLength(); ++column) {
    const char c = reader.line()[static_cast<std::size_t>(column)];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// The lines after the loader's stop at a refused record, explained up to
// the end record or the end of the file, with the load's own reader.
void explainAfterStop(LineReader& reader, LineExplainer& explainer) {
  FILESTATUS status = FILESTATUS::CORRECT;
  while (true) {
    reader.readEveryLine(status);
    if (status == FILESTATUS::ENDOFFILE) return;
    explainer.lineAfterStop(reader);
    if (explainer.endLine() != 0) return;
  }
}

// The lines after the end record and the bytes after a Ctrl-Z, read on with
// the load's own reader and buffer, so that memory stays as bounded as the
// load's. `lineReader` as the explainer's.
void warnAboutUnread(LineReader& reader, const LineExplainer& explainer, Report& report, Report* lineReader) {
  FILESTATUS status = FILESTATUS::CORRECT;
  const std::int32_t endLine = explainer.endLine();
  if (endLine > 0) {
    // Blank lines after the end are common and harmless; others are not.
    std::int32_t first = 0;
    std::int32_t last = 0;
    while (true) {
      reader.readEveryLine(status);
      if (status == FILESTATUS::ENDOFFILE) break;
      if (lineReader != nullptr) lineReader->lineRead(reader.lineNumber(), keptLine(reader));
      if (isBlank(reader)) continue;
      if (first == 0) first = reader.lineNumber();
      last = reader.lineNumber();
    }
    if (first > 0) {
      Diagnostic warning = makeDiagnostic<DiagnosticCode::linesAfterEnd>(
          {first}, arg<"first">(first), arg<"last">(last), arg<"several">(last > first));
      warning.afterStop = explainer.afterStop();
      report.warning(warning);
    }
  }
  const std::int32_t lines = reader.lineNumber();
  const std::int64_t lastLength = reader.fullLength();
  const CtrlZPlace place = reader.passCtrlZ();
  if (place == CtrlZPlace::none) return;
  // A Ctrl-Z that cut a line short stands on that line, after its characters.
  const bool startsLine = place == CtrlZPlace::startOfLine;
  const std::int32_t line = startsLine ? lines + 1 : lines;
  const auto column = static_cast<std::int32_t>(startsLine ? 1 : lastLength + 1);
  status = FILESTATUS::CORRECT;
  reader.readEveryLine(status);
  const bool more = status != FILESTATUS::ENDOFFILE || reader.passCtrlZ() != CtrlZPlace::none;
  if (more) {
    Diagnostic warning = makeDiagnostic<DiagnosticCode::textAfterCtrlZ>({line, column, column});
    warning.afterStop = explainer.afterStop();
    report.warning(warning);
  }
}

}  // namespace

CheckOutcome ObjectChecker::check(ByteSource& source, std::string_view name, std::string_view consoleName,
                                  std::int32_t loadAddress, Report& destination) {
  SilencingReport report(destination, silenced_);
  FirstBytesHeard watched(source, [&report](std::string_view head) {
    if (const std::optional<Diagnostic> warning = encodingWarning(head)) report.warning(*warning);
  });
  // The image and the reader's block buffer: too large for the stack.
  const auto image = std::make_unique<MemoryImage>();
  const auto reader = std::make_unique<LineReader>(watched);
  entries_ = EntryTable{};
  fixups_.clear();
  loaderOutput_.clear();
  Report* const lineReader = destination.readsLines() ? &destination : nullptr;
  // Only warnings are silenced: records go to the report straight.
  LineExplainer explainer(destination, report, entries_, fixups_, loadAddress, loaderOutput_, lineReader);
  report.begin(name, loadAddress);
  // The loader's run prints its banner before it loads.
  loaderOutput_.emplace_back(bannerLine);

  FileVerdict verdict;
  verdict.entries = &entries_;
  CheckOutcome outcome;
  try {
    const LoadOutcome load = loadObject(*reader, *image, loadAddress, explainer);
    const bool loads = !load.LOADERROR;
    loaderOutput_.push_back(loads ? createdLine(consoleName, loadAddress) : std::string(loadingErrorLine));
    verdict.verdict = loads ? Verdict::loads : Verdict::refused;
    verdict.failedLine = load.failedLine;
    verdict.imageFirst = load.imageFirst;
    verdict.imageLast = load.imageLast;
    verdict.image = load.image;
    verdict.table = load.table;
    std::int32_t lastLine = reader->lineNumber();
    // The image as it ends: the loader's, or after its stop the one it
    // would make had the refused record been right, once the lines after
    // the stop are all read.
    std::optional<std::int32_t> imageLast;
    if (loads) imageLast = load.imageLast;
    try {
      if (!loads) {
        report.loaderStopped(load.failedLine, loaderOutput_);
        explainAfterStop(*reader, explainer);
        lastLine = reader->lineNumber();
        imageLast = explainer.pc();
      }
      explainer.finish();
      // Reading on moves the line count past the object's last line.
      warnAboutUnread(*reader, explainer, report, lineReader);
    } catch (const ReadFailure& failure) {
      // The loader never reads so far; the checker could not either.
      outcome.failure = failure.code;
    }
    if (explainer.endLine() == 0) {
      Diagnostic warning = makeDiagnostic<DiagnosticCode::noEndRecord>({lastLine > 0 ? lastLine : 1});
      warning.afterStop = explainer.afterStop();
      report.warning(warning);
    }
    if (imageLast) {
      fixups_.judge(*imageLast, loads ? 0 : load.failedLine, [&report](const Diagnostic& warning) { report.warning(warning); });
    }
  } catch (const ReadFailure& failure) {
    verdict.verdict = Verdict::unreadable;
    outcome.failure = failure.code;
  }
  verdict.loaderOutput = loaderOutput_;
  outcome.verdict = outcome.failure != 0 ? Verdict::unreadable : verdict.verdict;
  report.end(verdict);
  return outcome;
}

CheckOutcome ObjectChecker::check(Platform& platform, const std::string& name, std::int32_t loadAddress,
                                  Report& report) {
  ObjectFile file(platform, name);
  if (file.openFailure() != 0) return {Verdict::unreadable, file.openFailure()};
  return check(file, name, platform.ansiToConsoleOutput(name), loadAddress, report);
}

}  // namespace halvorn::checker
