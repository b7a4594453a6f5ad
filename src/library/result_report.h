// The checker's report made into the library's result: each record as the
// JSON report holds it (when the caller keeps them), the one list of
// diagnostics, and the loader's verdict.
#pragma once

#include <string>

#include "checker/diagnostic_list.h"
#include "checker/report.h"
#include "halvorn/halvorn.h"

namespace halvorn::library {

class ResultReport final : public checker::Report {
 public:
  ResultReport(LoadResult& result, Records records) : result_(result), keepRecords_(records == Records::keep) {}

  void begin(std::string_view, std::int32_t) override {}
  void record(const checker::RecordExplanation& record, bool afterStop) override;
  void warning(const checker::Diagnostic& warning) override { diagnostics_.add(warning); }
  void end(const checker::FileVerdict& verdict) override;

 private:
  LoadResult& result_;
  bool keepRecords_;
  checker::DiagnosticList diagnostics_;
};

}  // namespace halvorn::library
