/*
 * Writes the text report of one file at a time, building each output line in the shared buffer
 * line_. A file starts with begin, which resets the state; record and loaderStopped follow, and
 * end writes what is still held back, then the map and the verdict. Diagnostics are collected
 * first and said later, so that they, the record summaries and the loader's own lines can be
 * interleaved by line number.
 */
#include "checker/text_report.h"

#include "checker/message_text.h"
#include "checker/store_map_text.h"
#include "diagnostics/diagnostic_message.h"

namespace halvorn::checker {

void TextReport::begin(std::string_view file, std::int32_t loadAddress) {
  file_ = platform_.ansiToConsoleOutput(file);
  if (map_ != nullptr) map_->clear(loadAddress);
  diagnostics_.clear();
  stopLine_ = 0;
  loaderLines_.clear();
  // Nothing is pending until loaderStopped supplies lines.
  loaderLinesSaid_ = true;
}

// A line or column of 0 is left out: 12 and 5 give "file:12:5: ", 0 and 0 give "file: ".
void TextReport::startLine(std::int32_t line, std::int32_t column) {
  line_.assign(file_);
  line_ += ':';
  if (line > 0) {
    appendDecimal(line_, line);
    line_ += ':';
  }
  if (column > 0) {
    appendDecimal(line_, column);
    line_ += ':';
  }
  line_ += ' ';
}

void TextReport::finishLine() {
  line_ += platform_.textLineEnd();
  out_.write(line_);
}

void TextReport::record(const RecordExplanation& record, bool afterStop) {
  // Most records have nothing to say: they cost one test, and a jump.
  if (everyRecord_ || record.faultCount > 0) [[unlikely]] keep(record, afterStop);
}

// A record without faults gets here only where everyRecord_ is set. Its summary precedes the add,
// so a record's own diagnostics come after its summary.
void TextReport::keep(const RecordExplanation& record, bool afterStop) {
  if (map_ != nullptr) map_->add(record, afterStop);
  if (records_) summarize(record, afterStop);
  if (record.faultCount > 0) diagnostics_.add(record, afterStop);
}

void TextReport::summarize(const RecordExplanation& record, bool afterStop) {
  diagnostics_.forEachNew([this](const Diagnostic& diagnostic) { say(diagnostic); });
  reach(record.line);
  startLine(record.line, 0);
  appendRecordSummary(line_, record);
  if (afterStop) line_ += diagnostics::afterStopMark;
  finishLine();
}

void TextReport::loaderStopped(std::int32_t line, std::span<const std::string> printed) {
  stopLine_ = line;
  // Copied, because the span only borrows the strings and they are said later.
  loaderLines_.assign(printed.begin(), printed.end());
  loaderLinesSaid_ = false;
}

void TextReport::reach(std::int32_t line) {
  if (!loaderLinesSaid_ && line > stopLine_) sayLoaderLines();
}

void TextReport::say(const Diagnostic& diagnostic) {
  // Must precede startLine, since it may write whole lines through the same line_.
  reach(diagnostic.line);
  startLine(diagnostic.line, diagnostic.column);
  line_ += severityName(diagnostic.severity());
  line_ += ": ";
  diagnostics::appendMarkedMessage(line_, diagnostic, loaderLines_);
  line_ += " [";
  line_ += diagnostic.name();
  line_ += ']';
  finishLine();
}

void TextReport::sayLoaderLines() {
  // Set first, because say calls reach, which leads back here.
  loaderLinesSaid_ = true;
  // Its own lines after its banner, to match with a failed build.
  for (std::size_t i = 1; i < loaderLines_.size(); ++i) {
    say(diagnostics::makeDiagnostic<DiagnosticCode::loaderPrints>({stopLine_},
                                                                   diagnostics::arg<"line">(
                                                                       static_cast<std::int64_t>(i))));
  }
}

void TextReport::end(const FileVerdict& verdict) {
  diagnostics_.forEachRest([this](const Diagnostic& diagnostic) { say(diagnostic); });
  // Still pending when nothing after the stop line was said.
  if (!loaderLinesSaid_) sayLoaderLines();
  if (verdict.verdict == Verdict::unreadable) return;  // told on standard error
  if (map_ != nullptr) {
    map_->end(verdict);
    for (const std::string& mapLine : storeMapLines(*map_)) {
      startLine(0, 0);
      line_ += mapLine;
      finishLine();
    }
  }
  startLine(0, 0);
  appendVerdictSummary(line_, verdict);
  finishLine();
}

}  // namespace halvorn::checker
