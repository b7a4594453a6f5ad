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
#include "platform/platform.h"

namespace halvorn::checker {

class SarifReport final : public Report {
 public:
  // `platform`: the one that gives the names, which it turns into UTF-8,
  // and parts their folders.
  SarifReport(OutputBuffer& out, Platform& platform);

  void begin(std::string_view file, std::int32_t loadAddress) override;
  void record(const RecordExplanation& record, bool afterStop) override;
  void warning(const Diagnostic& warning) override;
  bool readsLines() const override { return true; }
  void lineRead(std::int32_t line, std::string_view text) override;
  void end(const FileVerdict& verdict) override;

  // A file that could not be read, and why: told in the run's invocation.
  void unreadable(std::string_view file, std::string_view why) override;
  // Ends the log; nothing more may be reported.
  void finish() override;

 private:
  // A line outside ASCII that a diagnostic with columns stands on.
  struct LineText {
    std::int32_t line;
    std::string text;
  };

  void start();
  // Keeps the text of `line` for its diagnostic's columns, where they count
  // other than its bytes.
  void keepText(std::int32_t line);
  void appendResult(const Diagnostic& diagnostic);

  OutputBuffer& out_;
  Platform& platform_;
  bool started_ = false;
  bool firstResult_ = true;
  std::string uri_;  // the file's artifact location, as JSON members
  std::string text_;
  std::string scratch_;
  std::vector<std::string> notifications_;  // JSON objects
  DiagnosticList diagnostics_;
  std::int32_t readLine_ = 0;  // the line last read, and its text if not ASCII
  std::string readText_;
  std::vector<LineText> texts_;  // in line order, no more than the diagnostics kept
};

// `name` (a file name in UTF-8, or in bytes where the system names files by
// bytes, in this system's `separators`) as a URI reference: a relative one
// for a relative name, a file URI for an absolute one; every byte that a
// URI cannot hold percent-encoded.
void appendFileUri(std::string& out, std::string_view name, std::string_view separators);

}  // namespace halvorn::checker
