// The records of a document that a request asks about, kept as the checker
// explains them: the facts that hover, code actions and symbols render, with
// no parse of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "checker/report.h"

namespace halvorn::lsp {

struct KeptRecord {
  checker::RecordExplanation facts;
  bool afterStop = false;
};

class DocumentRecords final : public checker::Report {
 public:
  enum class Wanted : std::uint8_t {
    lines,      // the records on lines `first` to `last`
    checksums,  // those lines' records, and every record with a wrong checksum
    symbols,    // the procedure entries and the end record
  };

  // What the next check keeps; what an earlier one kept is forgotten.
  void want(Wanted wanted, std::int32_t first = 0, std::int32_t last = 0);
  const std::vector<KeptRecord>& kept() const { return kept_; }

  void begin(std::string_view, std::int32_t) override { kept_.clear(); }
  void record(const checker::RecordExplanation& record, bool afterStop) override;
  void warning(const checker::Warning&) override {}
  void end(const checker::FileVerdict&) override {}

 private:
  Wanted wanted_ = Wanted::lines;
  std::int32_t first_ = 0;
  std::int32_t last_ = 0;
  std::vector<KeptRecord> kept_;
};

// The checksum-mismatch fault of `record`, or null.
const checker::Fault* checksumMismatch(const checker::RecordExplanation& record);

}  // namespace halvorn::lsp
