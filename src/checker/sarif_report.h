// The --sarif report: one SARIF 2.1.0 log for all the files named, for the
// CI systems that read it. A rule per stable name, a result per diagnostic
// of the one list (diagnostic_list.h), each at its file, line and columns.
// The results stream out file by file; the log's end waits for `finish`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "checker/diagnostic_list.h"
#include "checker/output_buffer.h"
#include "checker/report.h"

namespace halvorn::checker {

class SarifReport final : public Report {
 public:
  // `separators`: the characters that part a path's folders on this system.
  SarifReport(OutputBuffer& out, std::string_view separators);

  void begin(std::string_view file, std::int32_t loadAddress) override;
  void record(const RecordExplanation& record, bool afterStop) override;
  void warning(const Warning& warning) override;
  void end(const FileVerdict& verdict) override;

  // A file that could not be read, and why: told in the run's invocation.
  void unreadable(std::string_view file, std::string_view why);
  // Ends the log; nothing more may be reported.
  void finish();

 private:
  void start();
  void appendResult(const Diagnostic& diagnostic);

  OutputBuffer& out_;
  std::string_view separators_;
  bool started_ = false;
  bool firstResult_ = true;
  std::string uri_;  // the file's artifact location, as JSON members
  std::string text_;
  std::string scratch_;
  std::vector<std::string> notifications_;  // JSON objects
  DiagnosticList diagnostics_;
};

// `name` (a file name as given, in this system's `separators`) as a URI
// reference: a relative one for a relative name, a file URI for an absolute
// one; every byte that a URI cannot hold percent-encoded.
void appendFileUri(std::string& out, std::string_view name, std::string_view separators);

}  // namespace halvorn::checker
