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

// What a file's first bytes tell of its encoding, once they can.
struct EncodingJudgement {
  bool decided = false;            // false while more bytes could change it
  std::optional<Warning> warning;  // the warning, where the text is in such a form
};

// Judges `head`, a file's first bytes; `whole` where no more follow. UTF-16
// is recognised by its byte order mark (FF FE, FE FF), or by two ASCII
// characters each beside a NUL byte, which no 8-bit text holds.
EncodingJudgement judgeEncoding(std::string_view head, bool whole);

// Passes everything on to `report`, and before the first record or warning
// (or the end) that follows the first bytes' judgement, its warning: the
// first of the file, since its line 1 yields none of its own.
class EncodingReport final : public Report {
 public:
  EncodingReport(Report& report, const CheckerPlatform& world) : report_(report), world_(world) {}

  void begin(std::string_view file, std::int32_t loadAddress) override { report_.begin(file, loadAddress); }
  void record(const RecordExplanation& record, bool afterStop) override {
    judge(false);
    report_.record(record, afterStop);
  }
  void warning(const Warning& warning) override {
    judge(false);
    report_.warning(warning);
  }
  void end(const FileVerdict& verdict) override {
    judge(true);
    report_.end(verdict);
  }

 private:
  // `atEnd`: the check reads no more, so the bytes read are all there are.
  void judge(bool atEnd);

  Report& report_;
  const CheckerPlatform& world_;
  bool judged_ = false;
};

}  // namespace halvorn::checker
