#include "lsp/document_records.h"

#include "format/record_layout.h"

namespace halvorn::lsp {

void DocumentRecords::want(Wanted wanted, std::int32_t first, std::int32_t last) {
  wanted_ = wanted;
  first_ = first;
  last_ = last;
  kept_.clear();
}

void DocumentRecords::record(const checker::RecordExplanation& record, bool afterStop) {
  const bool inLines = record.line >= first_ && record.line <= last_;
  bool keep = false;
  switch (wanted_) {
    case Wanted::lines: keep = inLines; break;
    case Wanted::checksums: keep = inLines || checksumMismatch(record) != nullptr; break;
    case Wanted::symbols:
      keep = record.type == endType || (record.type == entryType && record.fieldsRead && record.entryNumber >= 0);
      break;
  }
  if (keep) kept_.push_back({record, afterStop});
}

const checker::Fault* checksumMismatch(const checker::RecordExplanation& record) {
  for (const checker::Fault& fault : record.faultList()) {
    if (fault.kind == checker::FaultKind::checksumMismatch && fault.column > 0) return &fault;
  }
  return nullptr;
}

}  // namespace halvorn::lsp
