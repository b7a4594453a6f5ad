#include "checker/text_report.h"

#include "checker/diagnostic_names.h"
#include "checker/message_text.h"

namespace halvorn::checker {

void TextReport::begin(std::string_view file, std::int32_t) {
  file_ = platform_.ansiToConsoleOutput(file);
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
    startLine(0, 0);
    line_ += "refused: line ";
    appendDecimal(line_, verdict.failedLine);
    line_ += " fails its check";
    finishLine();
    return;
  }
  startLine(0, 0);
  line_ += "loads: image ";
  appendAddress(line_, verdict.imageFirst);
  line_ += "..";
  appendAddress(line_, verdict.imageLast);
  line_ += " (";
  appendDecimal(line_, verdict.imageLast - verdict.imageFirst + 1);
  line_ += verdict.imageLast == verdict.imageFirst ? " byte), " : " bytes), ";
  appendEntryCount(line_, *verdict.entries);
  finishLine();
}

}  // namespace halvorn::checker
