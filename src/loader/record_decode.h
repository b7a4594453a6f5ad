// A record line decoded into plain facts: every field's value, the first
// bad column and why, the checksum found and the one the fields give, the
// store positions touched, the entry made and the PC the record leaves. The
// same rules as the record handlers apply (record_layout.h); the object
// file checker words these facts, the loader acts on them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "loader/count_that_checks.h"
#include "loader/record_layout.h"
#include "state/loader_state.h"

namespace halvorn {

// The field of a record in which a fault lies.
enum class Field : std::uint8_t { COUNT, DATABYTE, CHECKSUM, OFFSET, VALUE, NUMBER, NAME };

enum class FaultKind : std::uint8_t {
  NOTHEX,            // a field character that is no hexadecimal digit: `value` its code; in the
                     // checksum field, `limit` the checksum the fields give
  CUTSHORT,          // the line ends inside the record: `value` columns needed, `limit` held
  COUNTZERO,         // a code record count of 0: the count is its own checksum field
  COUNTTOOLARGE,     // a count whose checksum lies past the line buffer: `value` the count, `limit` the largest
  CHECKSUMMISMATCH,  // `value` the checksum field, `limit` the checksum the fields give
  OUTSIDESTORE,      // a fix-up at `value`..`value` + 1, `limit` the first of them outside the store
  PROCEDURETOOHIGH,  // `value` the procedure number, `limit` the highest
  STOREEXHAUSTED,    // `value` the PC the record leaves, `limit` the highest PC allowed,
                     // `fieldIndex` the data bytes it places
};

struct Fault {
  FaultKind kind;
  Field field = Field::COUNT;
  std::int32_t fieldIndex = 0;  // the data byte's number, from 1
  std::int32_t column = 0;      // 0 where the fault has no column
  std::int32_t endColumn = 0;   // the last column of the field at fault; 0 with `column`
  std::int64_t value = 0;
  std::int64_t limit = 0;
  // A code record's fault that another count would mend: a checksum that
  // does not match, a line that ends too soon or a field that does not go
  // on (a blank, say, not a mistyped digit).
  CountThatChecks otherCount{};
};

// True for the one fault that the loader reports as "Store exhausted";
// every other one is its "Checksum error".
constexpr bool exhaustsStore(const Fault& fault) { return fault.kind == FaultKind::STOREEXHAUSTED; }

// One record line, as the loader reads it.
struct RecordFacts {
  std::int32_t line = 0;
  char type = CODETYPE;           // one of the record types
  std::int32_t address = -1;      // the store address it writes; -1 for none
  std::int32_t lastAddress = -1;  // the last one it writes
  // The first byteCount: data bytes, or a fix-up value high byte first.
  std::array<std::uint8_t, MAXDATABYTES> bytes{};
  std::int32_t byteCount = 0;
  bool fieldsRead = false;  // every field before the checksum is hexadecimal and within the line
  bool decoded = false;     // the checksum field too
  std::int32_t lastColumn = 0;  // the last column read, when decoded
  // The PC the loader leaves after the record: past a code record's data
  // bytes whenever its count is readable, whatever else it holds.
  std::int32_t pcAfter = 0;
  // Procedure entry records only.
  std::int32_t entryNumber = -1;  // -1 where the number field is not hexadecimal
  std::array<char, SHLEN> entryName{};
  std::int32_t entryAddress = 0;
  // -1 where the field is not hexadecimal (or the record has none).
  std::int32_t checksumFound = -1;
  std::int32_t checksumExpected = -1;
  std::array<Fault, 2> faults{};
  std::int32_t faultCount = 0;

  std::span<const Fault> faultList() const { return {faults.data(), static_cast<std::size_t>(faultCount)}; }
  void addFault(const Fault& fault) {
    if (faultCount < static_cast<std::int32_t>(faults.size())) faults[static_cast<std::size_t>(faultCount++)] = fault;
  }
};

// Decodes the record in `state.LINE` (a line whose column 1 is the record
// mark and column 2 a record type) as the loader would handle it with PC at
// `pc`, line number and load address from `state`.
void decodeRecord(const LoaderState& state, std::int32_t pc, RecordFacts& facts);

}  // namespace halvorn
