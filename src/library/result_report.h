// The checker's report made into the library's result: each record as the
// JSON report holds it, kept in the result, handed to a visitor or
// dropped; the one list of diagnostics; the positions that fix-ups patched;
// and the loader's verdict.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "checker/diagnostic_list.h"
#include "checker/report.h"
#include "halvorn/halvorn.h"

namespace halvorn::library {

class ResultReport final : public checker::Report {
 public:
  // Every record kept in `result`, or none.
  ResultReport(LoadResult& result, Records records) : result_(result), keepRecords_(records == Records::keep) {}
  // Every record handed to `visit`, none kept.
  ResultReport(LoadResult& result, const RecordVisitor& visit) : result_(result), visit_(&visit) {}

  void begin(std::string_view, std::int32_t) override {}
  void record(const checker::RecordExplanation& record, bool afterStop) override;
  void warning(const checker::Diagnostic& warning) override { diagnostics_.add(warning); }
  void end(const checker::FileVerdict& verdict) override;

 private:
  LoadResult& result_;
  bool keepRecords_ = false;
  const RecordVisitor* visit_ = nullptr;
  Record record_;  // the record being made, its capacity kept from record to record
  checker::DiagnosticList diagnostics_;
  // The positions that fix-ups before the stop patched, by address: few in
  // most objects, at most one a store position in any.
  std::unordered_map<std::int32_t, std::size_t> fixupAt_;
};

}  // namespace halvorn::library
