#include "checker/json_report.h"

#include <algorithm>

#include "checker/diagnostic_names.h"
#include "checker/json_text.h"
#include "loader/record_layout.h"
#include "checker/message_text.h"

namespace halvorn::checker {

namespace {

void appendNumberOrNull(std::string& out, std::int64_t value, bool present) {
  if (present) {
    appendDecimal(out, value);
  } else {
    out += "null";
  }
}

void appendEntry(std::string& out, std::int64_t number, bool numbered, const std::array<char, SHLEN>& name,
                 std::int64_t address) {
  out += "{\"number\":";
  appendNumberOrNull(out, number, numbered);
  out += ",\"name\":";
  appendJsonBytes(out, std::string_view(name.data(), name.size()));
  out += ",\"address\":";
  appendDecimal(out, address);
  out += '}';
}

}  // namespace

void JsonReport::begin(std::string_view file, std::int32_t loadAddress) {
  firstRecord_ = true;
  warnings_.clear();
  warnings_.reserve(WARNINGLIMIT);  // once: the capacity stays from file to file
  warningsLeftOut_ = 0;
  diagnostics_.clear();
  diagnostics_.reserve(WARNINGLIMIT);
  diagnosticsLeftOut_ = 0;
  text_ = "{\"file\":";
  appendJsonText(text_, file);
  text_ += ",\"load_address\":";
  appendDecimal(text_, loadAddress);
  text_ += ",\"records\":[";
  write();
}

void JsonReport::record(const RecordExplanation& record, bool afterStop) {
  if (!firstRecord_) text_ += ',';
  firstRecord_ = false;
  text_ += "{\"line\":";
  appendDecimal(text_, record.line);
  text_ += ",\"type\":\"P";
  text_ += record.type;
  text_ += "\",\"address\":";
  appendNumberOrNull(text_, record.address, record.address >= 0);
  text_ += ",\"bytes\":\"";
  constexpr char HEXDIGITS[] = "0123456789ABCDEF";
  for (std::int32_t i = 0; i < record.byteCount; ++i) {
    const std::uint8_t byte = record.bytes[static_cast<std::size_t>(i)];
    text_ += HEXDIGITS[byte >> 4];
    text_ += HEXDIGITS[byte & 0xF];
  }
  text_ += "\",\"entry\":";
  if (record.type == ENTRYTYPE) {
    appendEntry(text_, record.entryNumber, record.entryNumber >= 0, record.entryName, record.entryAddress);
  } else {
    text_ += "null";
  }
  text_ += ",\"checksum\":{\"found\":";
  appendNumberOrNull(text_, record.checksumFound, record.checksumFound >= 0);
  text_ += ",\"expected\":";
  appendNumberOrNull(text_, record.checksumExpected, record.checksumExpected >= 0);
  text_ += "},\"error\":";
  if (record.faultCount == 0) {
    text_ += "null,\"column\":null";
  } else {
    // One text for the whole record: its faults, in column order.
    std::string& explanation = scratch_;
    explanation.clear();
    for (const Fault& fault : record.faultList()) {
      if (!explanation.empty()) explanation += "; ";
      appendFaultText(explanation, fault);
    }
    appendJsonText(text_, explanation);
    text_ += ",\"column\":";
    const std::int32_t column = record.faults[0].column;
    appendNumberOrNull(text_, column, column > 0);
    for (const Fault& fault : record.faultList()) keep({record.line, afterStop, true, fault, {}});
  }
  text_ += afterStop ? ",\"after_stop\":true}" : ",\"after_stop\":false}";
  write();
}

void JsonReport::keep(const PendingDiagnostic& diagnostic) {
  if (diagnostics_.size() < WARNINGLIMIT) {
    diagnostics_.push_back(diagnostic);
  } else if (diagnosticsLeftOut_++ == 0) {
    firstDiagnosticLeftOut_ = diagnostic.line;
  }
}

void JsonReport::appendDiagnostic(const PendingDiagnostic& diagnostic) {
  const Code code = diagnostic.isFault ? codeOf(diagnostic.fault) : codeOf(diagnostic.warning);
  const std::int32_t column = diagnostic.isFault ? diagnostic.fault.column : diagnostic.warning.column;
  const std::int32_t endColumn =
      diagnostic.isFault ? diagnostic.fault.endColumn : warningEndColumn(diagnostic.warning);
  text_ += "{\"line\":";
  appendDecimal(text_, diagnostic.line);
  text_ += ",\"column\":";
  appendNumberOrNull(text_, column, column > 0);
  text_ += ",\"end_column\":";
  appendNumberOrNull(text_, endColumn, column > 0);
  text_ += ",\"severity\":\"";
  text_ += severityWord(diagnosticName(code).severity);
  text_ += "\",\"code\":\"";
  text_ += diagnosticName(code).name;
  text_ += "\",\"message\":";
  scratch_.clear();
  if (diagnostic.isFault) {
    appendFaultText(scratch_, diagnostic.fault);
  } else {
    appendWarningText(scratch_, diagnostic.warning);
  }
  appendJsonText(text_, scratch_);
  text_ += diagnostic.afterStop ? ",\"after_stop\":true}" : ",\"after_stop\":false}";
}

void JsonReport::warning(const Warning& warning) {
  keep({warning.line, warning.afterStop, false, {}, warning});
  if (warnings_.size() < WARNINGLIMIT) {
    warnings_.push_back(warning);
    return;
  }
  if (warningsLeftOut_++ == 0) firstLineLeftOut_ = warning.line;
}

void JsonReport::end(const FileVerdict& verdict) {
  text_ += "],\"warnings\":[";
  bool first = true;
  const auto appendWarning = [this, &first](const Warning& warning) {
    if (!first) text_ += ',';
    first = false;
    text_ += "{\"line\":";
    appendDecimal(text_, warning.line);
    text_ += ",\"column\":";
    appendNumberOrNull(text_, warning.column, warning.column > 0);
    text_ += ",\"text\":";
    scratch_.clear();
    appendWarningText(scratch_, warning);
    appendJsonText(text_, scratch_);
    text_ += '}';
    write();
  };
  for (const Warning& warning : warnings_) appendWarning(warning);
  if (warningsLeftOut_ > 0) appendWarning({WarningKind::MOREWARNINGS, firstLineLeftOut_, 0, warningsLeftOut_});

  // In line order; the warnings found only at the end (fix-ups past the
  // image, the store note) belong to earlier lines.
  std::stable_sort(diagnostics_.begin(), diagnostics_.end(),
                   [](const PendingDiagnostic& a, const PendingDiagnostic& b) { return a.line < b.line; });
  text_ += "],\"diagnostics\":[";
  first = true;
  for (const PendingDiagnostic& diagnostic : diagnostics_) {
    if (!first) text_ += ',';
    first = false;
    appendDiagnostic(diagnostic);
    write();
  }
  if (diagnosticsLeftOut_ > 0) {
    if (!first) text_ += ',';
    Warning more{WarningKind::MOREWARNINGS, firstDiagnosticLeftOut_, 0, diagnosticsLeftOut_};
    appendDiagnostic({more.line, false, false, {}, more});
  }

  const bool loads = verdict.verdict == Verdict::LOADS;
  text_ += "],\"loads\":";
  text_ += loads ? "true" : "false";
  text_ += ",\"failed_line\":";
  appendNumberOrNull(text_, verdict.failedLine, verdict.verdict == Verdict::REFUSED);
  text_ += ",\"loader_output\":[";
  for (std::size_t i = 0; i < verdict.loaderOutput.size(); ++i) {
    if (i > 0) text_ += ',';
    appendJsonBytes(text_, verdict.loaderOutput[i]);
  }
  text_ += "],\"image\":";
  if (loads) {
    text_ += "{\"first\":";
    appendDecimal(text_, verdict.imageFirst);
    text_ += ",\"last\":";
    appendDecimal(text_, verdict.imageLast);
    text_ += '}';
  } else {
    text_ += "null";
  }
  text_ += ",\"entries\":[";
  first = true;
  for (std::size_t number = 0; number < verdict.entries->set.size(); ++number) {
    if (!verdict.entries->set[number]) continue;
    if (!first) text_ += ',';
    first = false;
    appendEntry(text_, static_cast<std::int64_t>(number), true, verdict.entries->name[number],
                verdict.entries->address[number]);
  }
  text_ += "]}\n";
  write();
}

}  // namespace halvorn::checker
