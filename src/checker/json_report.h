// The --json report: one JSON object per file, on one line (JSON Lines).
// The records stream out as they are explained; the diagnostics wait for
// the end of the file, in the one list (diagnostic_list.h), so that memory
// stays bounded whatever the file holds. "warnings", the older form that
// tools read, is the same list's warnings and notes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <string>
#include <vector>

#include "checker/diagnostic_list.h"
#include "checker/output_buffer.h"
#include "checker/report.h"
#include "platform/platform.h"

namespace halvorn::checker {

class JsonReport final : public Report {
 public:
  // `platform`: the one that gives the names, which it turns into UTF-8.
  JsonReport(OutputBuffer& out, Platform& platform) : out_(out), platform_(platform) {}

  void begin(std::string_view file, std::int32_t loadAddress) override;
  void record(const RecordExplanation& record, bool afterStop) override;
  void warning(const Diagnostic& warning) override { diagnostics_.add(warning); }
  void end(const FileVerdict& verdict) override;

 private:
  void write() { out_.write(text_); text_.clear(); }
  void appendDiagnostic(const Diagnostic& diagnostic);
  // entryText_ and errorText_ for a record that has an entry or faults.
  void rareParts(const RecordExplanation& record, bool afterStop);
  // lineText_ made `line` in decimal, worked out from the last one's text
  // where it follows it: a large object file is one record a line, and this
  // is the JSON report's inner loop.
  void nextLineText(std::int32_t line);

  OutputBuffer& out_;
  Platform& platform_;
  std::string text_;
  // The most a record's JSON takes besides its entry and its error text.
  static constexpr std::size_t recordRoom = 512;
  std::string scratch_;  // a message before its JSON escaping
  std::string entryText_;  // the record's entry, as JSON
  std::string errorText_;  // the record's faults, as a JSON string
  bool firstRecord_ = true;
  std::int32_t lineNumber_ = -1;  // the line whose text lineText_ holds
  std::array<char, 12> lineText_{};
  std::size_t lineTextLength_ = 0;
  DiagnosticList diagnostics_;
};

}  // namespace halvorn::checker
