// The records of an open document as its last check explained them, kept
// until its next change, so that hover, code actions and symbols read them
// instead of checking the document again. Each record is packed to the facts
// that those requests render, so that the records of a whole document stay a
// small multiple of its size.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "checker/report.h"

namespace halvorn::lsp {

struct PackedRecord {
  std::int32_t line = 0;
  std::int32_t address = -1;      // P1, P2: as the checker gives it; P4: the entry's address
  std::int32_t lastAddress = -1;  // P1, P2
  std::uint32_t firstByte = 0;    // where its bytes begin in the records' pool
  char type = 0;
  std::uint8_t byteCount = 0;     // P1's data bytes or P2's value in the pool; P4 keeps its name there
  std::int16_t entryNumber = -1;  // P4
  std::int16_t checksumFound = -1;
  std::int16_t checksumExpected = -1;
  // The checksum field's first and last columns when it does not match the
  // fields; 0 when it does, or was never read.
  std::uint8_t mismatchColumn = 0;
  std::uint8_t mismatchEndColumn = 0;
  bool fieldsRead : 1 = false;
  bool afterStop : 1 = false;
  bool faulty : 1 = false;  // the record has an error, as the JSON report's "error" says
};
// Kept for every record of every open document.
static_assert(sizeof(PackedRecord) <= 28);

class DocumentRecords final : public checker::Report {
 public:
  // The record on line `line` (from 1), or null.
  const PackedRecord* onLine(std::int32_t line) const;
  // The records on lines `first` to `last`, in line order.
  std::span<const PackedRecord> onLines(std::int32_t first, std::int32_t last) const;
  // Every record, in line order.
  std::span<const PackedRecord> all() const { return records_; }
  // The records whose checksum field does not match their fields.
  std::int64_t mismatches() const { return mismatches_; }
  // The checker's facts of `record`, as far as a request renders them: its
  // fields, checksums and the checksum-mismatch fault.
  checker::RecordExplanation facts(const PackedRecord& record) const;

  void begin(std::string_view, std::int32_t) override;
  void record(const checker::RecordExplanation& record, bool afterStop) override;
  void warning(const checker::Diagnostic&) override {}
  void end(const checker::FileVerdict&) override {}

 private:
  std::vector<PackedRecord> records_;
  std::string pool_;
  std::int64_t mismatches_ = 0;
};

// True for a record that names a symbol of its document: a procedure entry
// whose number reads, and the end record.
bool isSymbol(const PackedRecord& record);

}  // namespace halvorn::lsp
