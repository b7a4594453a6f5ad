/*
 * Packs each record as the checker reports it, with its name or data bytes appended to one shared
 * pool, and unpacks it when a request needs the full facts. A check has to call begin first, which
 * empties the records, the pool and the mismatch count together. Records must then arrive in line
 * order, because the lookup by line is a binary search. Pointers and spans from the lookups refer
 * to the stored records, so they hold only until the next begin or record call.
 */
#include "lsp/document_records.h"

#include <algorithm>

#include "format/record_layout.h"

namespace halvorn::lsp {

namespace {

using checker::RecordExplanation;

// A mismatch without a column is passed over, because column 0 in a packed record means that there
// is none.
const checker::Diagnostic* checksumMismatch(const RecordExplanation& record) {
  for (const checker::Diagnostic& fault : record.faultList()) {
    if (fault.code == DiagnosticCode::checksumMismatch && fault.column > 0) return &fault;
  }
  return nullptr;
}

bool beforeLine(const PackedRecord& record, std::int32_t line) { return record.line < line; }

}  // namespace

void DocumentRecords::begin(std::string_view, std::int32_t) {
  records_.clear();
  pool_.clear();
  mismatches_ = 0;
}

void DocumentRecords::record(const RecordExplanation& record, bool afterStop) {
  PackedRecord& packed = records_.emplace_back();
  packed.line = record.line;
  packed.type = record.type;
  packed.fieldsRead = record.fieldsRead;
  packed.afterStop = afterStop;
  packed.faulty = !record.faultList().empty();
  packed.checksumFound = static_cast<std::int16_t>(record.checksumFound);
  packed.checksumExpected = static_cast<std::int16_t>(record.checksumExpected);
  // Taken before the append, this is where the record's own bytes will start. It is an offset, not
  // a pointer, since the pool may move as it grows.
  packed.firstByte = static_cast<std::uint32_t>(pool_.size());
  if (record.type == entryType) {
    packed.address = record.entryAddress;
    packed.entryNumber = static_cast<std::int16_t>(record.entryNumber);
    // The name goes in at its full fixed size, so no length is stored and facts copies the same
    // size back.
    pool_.append(record.entryName.data(), record.entryName.size());
  } else {
    packed.address = record.address;
    packed.lastAddress = record.lastAddress;
    packed.byteCount = static_cast<std::uint8_t>(record.byteCount);
    pool_.append(reinterpret_cast<const char*>(record.bytes.data()), static_cast<std::size_t>(record.byteCount));
  }
  if (const checker::Diagnostic* fault = checksumMismatch(record)) {
    packed.mismatchColumn = static_cast<std::uint8_t>(fault->column);
    packed.mismatchEndColumn = static_cast<std::uint8_t>(fault->endColumn);
    ++mismatches_;
  }
}

const PackedRecord* DocumentRecords::onLine(std::int32_t line) const {
  const std::span<const PackedRecord> found = onLines(line, line);
  return found.empty() ? nullptr : found.data();
}

std::span<const PackedRecord> DocumentRecords::onLines(std::int32_t first, std::int32_t last) const {
  // A record a line, in line order: the check explains them as it reads.
  const auto begin = std::lower_bound(records_.begin(), records_.end(), first, beforeLine);
  auto end = begin;
  while (end != records_.end() && end->line <= last) ++end;
  return {begin, end};
}

// The record must come from this object, as firstByte is an offset into this pool. Faults other
// than the checksum mismatch are not restored, so a record marked faulty can come back with an
// empty fault list.
RecordExplanation DocumentRecords::facts(const PackedRecord& packed) const {
  RecordExplanation record;
  record.line = packed.line;
  record.type = packed.type;
  record.fieldsRead = packed.fieldsRead;
  record.checksumFound = packed.checksumFound;
  record.checksumExpected = packed.checksumExpected;
  const char* bytes = pool_.data() + packed.firstByte;
  if (packed.type == entryType) {
    record.entryAddress = packed.address;
    record.entryNumber = packed.entryNumber;
    std::copy_n(bytes, record.entryName.size(), record.entryName.begin());
  } else {
    record.address = packed.address;
    record.lastAddress = packed.lastAddress;
    record.byteCount = packed.byteCount;
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes), packed.byteCount, record.bytes.begin());
  }
  if (packed.mismatchColumn > 0) {
    using diagnostics::arg;
    // The fault is made anew from the stored columns and checksums.
    record.addFault(diagnostics::makeDiagnostic<DiagnosticCode::checksumMismatch>(
        {packed.line, packed.mismatchColumn, packed.mismatchEndColumn}, arg<"found">(packed.checksumFound),
        arg<"expected">(packed.checksumExpected)));
  }
  return record;
}

bool isSymbol(const PackedRecord& record) {
  // The end record counts even when its fields were not read; an entry whose number kept the
  // default -1 does not.
  return record.type == endType || (record.type == entryType && record.fieldsRead && record.entryNumber >= 0);
}

}  // namespace halvorn::lsp
