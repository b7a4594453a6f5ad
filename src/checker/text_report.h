// The default report: lines of the form that editors and build tools parse,
//   FILE:LINE: what a record holds
//   FILE:LINE:COLUMN: error: why it fails
//   FILE:LINE:COLUMN: warning: what the loader passes over
// and one summary line per file.
#pragma once

#include <string>

#include "checker/output_buffer.h"
#include "checker/report.h"

namespace halvorn::checker {

class TextReport final : public Report {
 public:
  explicit TextReport(OutputBuffer& out) : out_(out) {}

  void begin(std::string_view file, std::int32_t loadAddress) override;
  void record(const RecordExplanation& record) override;
  void warning(const Warning& warning) override;
  void end(const FileVerdict& verdict) override;

 private:
  // Starts `line_` with "FILE:" and, where not 0, "LINE:" and "COLUMN:".
  void startLine(std::int32_t line, std::int32_t column);
  void finishLine();

  OutputBuffer& out_;
  std::string file_;
  std::string line_;
};

}  // namespace halvorn::checker
