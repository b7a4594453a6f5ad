#include "checker/text_report.h"

#include "checker/diagnostic_names.h"
#include "checker/message_text.h"
#include "checker/store_map_text.h"

namespace halvorn::checker {

void TextReport::begin(std::string_view file, std::int32_t loadAddress) {
  file_ = platform_.ansiToConsoleOutput(file);
  if (map_ != nullptr) map_->clear(loadAddress);
}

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

void TextReport::finishDiagnostic(Code code, bool afterStop) {
  if (afterStop) line_ += " (after the loader stops)";
  line_ += " [";
  line_ += diagnosticName(code).name;
  line_ += ']';
  finishLine();
}

void TextReport::record(const RecordExplanation& record, bool afterStop) {
  if (map_ != nullptr) [[unlikely]] map_->add(record, afterStop);
  // Most records have nothing to say: they cost one test.
  if (records_ || record.faultCount > 0) say(record, afterStop);
}

void TextReport::say(const RecordExplanation& record, bool afterStop) {
  if (records_) {
    startLine(record.line, 0);
    appendRecordSummary(line_, record);
    if (afterStop) line_ += " (after the loader stops)";
    finishLine();
  }
  for (const Fault& fault : record.faultList()) {
    startLine(record.line, fault.column);
    line_ += "error: ";
    appendFaultText(line_, fault);
    finishDiagnostic(codeOf(fault), afterStop);
  }
}

void TextReport::warning(const Warning& warning) {
  if (map_ != nullptr) map_->add(warning);
  startLine(warning.line, warning.column);
  const Code code = codeOf(warning);
  line_ += severityWord(diagnosticName(code).severity);
  line_ += ": ";
  appendWarningText(line_, warning);
  finishDiagnostic(code, warning.afterStop);
}

void TextReport::end(const FileVerdict& verdict) {
  if (verdict.verdict == Verdict::unreadable) return;  // told on standard error
  if (verdict.verdict == Verdict::refused) {
    // The loader's own lines after its banner, to match with a failed build.
    for (std::size_t i = 1; i < verdict.loaderOutput.size(); ++i) {
      startLine(verdict.failedLine, 0);
      line_ += "note: the loader prints ";
      appendQuoted(line_, verdict.loaderOutput[i]);
      finishDiagnostic(Code::loaderPrints, false);
    }
  }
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
