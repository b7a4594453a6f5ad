// Object files checked on the fake platform, with everything the checker
// said about them kept for the test to look at.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checker/explanation.h"
#include "checker/object_check.h"
#include "checker/report.h"
#include "platform/fake_platform.h"

namespace halvorn::testing {

// Keeps every call a check makes.
class CollectingReport final : public checker::Report {
 public:
  void begin(std::string_view file, std::int32_t loadAddress) override;
  void record(const checker::RecordExplanation& record, bool afterStop) override {
    records.push_back(record);
    recordsAfterStop.push_back(afterStop);
  }
  void warning(const checker::Diagnostic& warning) override { warnings.push_back(warning); }
  void end(const checker::FileVerdict& verdict) override;

  std::string file;
  std::int32_t loadAddress = -1;
  std::vector<checker::RecordExplanation> records;
  std::vector<bool> recordsAfterStop;  // one for each of `records`
  std::vector<checker::Diagnostic> warnings;
  bool ended = false;
  checker::Verdict verdict = checker::Verdict::refused;
  std::int32_t failedLine = 0;
  std::vector<std::string> loaderOutput;
  std::int32_t imageFirst = 0;
  std::int32_t imageLast = 0;
  checker::EntryTable entries;
};

struct CollectedCheck {
  checker::CheckOutcome outcome;
  CollectingReport report;

  // The record explained for `line`, if that line is one.
  const checker::RecordExplanation* recordOn(std::int32_t line) const;
  // The warnings and notes of one code.
  std::vector<checker::Diagnostic> warningsOf(DiagnosticCode code) const;
};

// Checks `object`, held by the fake as "prog.obj", loaded at `loadAddress`.
CollectedCheck checkObject(const std::string& object, std::int32_t loadAddress = 12195,
                           std::size_t readBlockSize = 1 << 16);

}  // namespace halvorn::testing
