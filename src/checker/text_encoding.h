// Text that Windows editors save in forms the loader reads as no records: a
// UTF-8 byte order mark before line 1 (Notepad's "UTF-8 with BOM"), and
// UTF-16 (PowerShell 5.1's `>`), told from an object file's first bytes.
#pragma once

#include <optional>
#include <string_view>

#include "checker/checker_platform.h"
#include "checker/explanation.h"
#include "checker/report.h"

namespace halvorn::checker {

// The warning that `head`, a file's first bytes (or all of it, where it is
// shorter), calls for, if any. UTF-16 is recognised by its byte order mark
// (FF FE, FE FF), or by two ASCII characters each beside a NUL byte, which
// no 8-bit text holds.
std::optional<Warning> encodingWarning(std::string_view head);

// Passes everything on to `report`, and before the file's first record or
// warning (or its end) the warning that its first bytes call for. By then
// enough of them are read: the lines before the one of a diagnostic are
// read with the byte after each, and a line that yields one starts with
// neither a mark nor a NUL and holds no NUL in column 2.
class EncodingReport final : public Report {
 public:
  EncodingReport(Report& report, const CheckerPlatform& world) : report_(report), world_(world) {}

  void begin(std::string_view file, std::int32_t loadAddress) override { report_.begin(file, loadAddress); }
  void record(const RecordExplanation& record, bool afterStop) override {
    judge();
    report_.record(record, afterStop);
  }
  void warning(const Warning& warning) override {
    judge();
    report_.warning(warning);
  }
  void end(const FileVerdict& verdict) override {
    judge();
    report_.end(verdict);
  }

 private:
  void judge();

  Report& report_;
  const CheckerPlatform& world_;
  bool judged_ = false;
};

}  // namespace halvorn::checker
