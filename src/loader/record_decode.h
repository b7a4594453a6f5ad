// The one decode of a record line: the rules of every record type, applied
// to a line, the PC it finds and the load address. First the fields as the
// loader applies them (read*Fields: the values a record step puts into the
// image, and whether the record is refused); then, built on those, the
// plain facts that every face reads (decodeRecord): every field's value,
// the first bad column and why (each fault a diagnostic, made here), the
// checksum found and the one the fields give, the store positions touched, the entry made and the PC the record
// leaves. Both read their columns and limits from record_layout.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "diagnostics/diagnostic.h"
#include "format/checksum_rule.h"
#include "format/hex_pair.h"
#include "format/loader_limits.h"
#include "format/record_layout.h"
#include "loader/count_that_checks.h"
#include "vectors/hex_fields_decode.h"

namespace halvorn {

// Value 0..255 of the hexadecimal byte at columns STARTPOSITION and
// STARTPOSITION + 1 of LINE, or -1 when either is not a hexadecimal digit
// or lies outside the line buffer.
inline std::int32_t PACKHEX(const STRNG& LINE, std::int32_t STARTPOSITION) {
  if (STARTPOSITION < 1 || STARTPOSITION + 1 > MAXLINE) return -1;
  return hexPairValue(LINE.data() + STARTPOSITION);
}

// A code record's fields as the loader reads them.
struct CodeFields {
  std::int32_t NRLOADBYTES;  // the count: data bytes and checksum byte together; -1 where no hexadecimal byte
  std::int32_t CHECKSUM;     // the sum the rule tests: the count and the data bytes, 0xFF for a bad one
  std::int32_t RCHECKSUM;    // the checksum field; -1 where no hexadecimal byte or not read
  std::int32_t pcAfter;      // PC past the data bytes, wherever they went
  bool fieldsValid;          // the count fits the line buffer and every field is a hexadecimal byte
  bool stored;               // the data bytes went to the space they were read into

  // Refused as "Checksum error": a bad field, or the checksum rule fails.
  bool checksumFails() const { return !fieldsValid || !checksumPasses(CHECKSUM, RCHECKSUM); }
  // Refused as "Store exhausted": made whatever the fields held.
  bool exhaustsStore() const { return storeExhausted(pcAfter); }
};

// The code record in LINE with PC at `pc`. Its data bytes are written to
// `space` (the store from PC) when they all fit there; bytes that would
// reach past it are summed but kept nowhere, and the store check then
// refuses the record.
inline CodeFields readCodeFields(const STRNG& LINE, std::int32_t pc, std::span<std::uint8_t> space) {
  const std::int32_t NRLOADBYTES = PACKHEX(LINE, codeCountColumn);
  // A count whose checksum field would lie past the line buffer can't be
  // a record this loader read whole.
  CodeFields fields{NRLOADBYTES, NRLOADBYTES, -1, pc, codeCountFits(NRLOADBYTES), true};
  if (!fields.fieldsValid) return fields;
  const std::int32_t dataBytes = NRLOADBYTES > 0 ? NRLOADBYTES - 1 : 0;
  if (dataBytes > 0) {
    std::array<std::uint8_t, maxDataBytes> unstored;
    const auto count = static_cast<std::size_t>(dataBytes);
    fields.stored = count <= space.size();
    std::uint8_t* bytes = fields.stored ? space.data() : unstored.data();
    const HexFields data = decodeHexFields(LINE.data() + codeDataColumn, count, bytes);
    fields.CHECKSUM += data.sum;
    // PC moves past the data bytes whatever they hold.
    fields.pcAfter = pc + dataBytes;
    fields.fieldsValid = data.valid;
  }
  fields.RCHECKSUM = PACKHEX(LINE, codeChecksumColumn(NRLOADBYTES));
  fields.fieldsValid = fields.fieldsValid && fields.RCHECKSUM >= 0;
  return fields;
}

// A fix-up record's fields as the loader reads them.
struct FixupFields {
  std::int32_t LOC;        // the store position of the value's high byte
  std::int32_t CHECKSUM;   // the four fields' sum
  std::int32_t RCHECKSUM;  // the checksum field, -1 where no hexadecimal byte
  std::uint8_t high;       // the value's bytes, high first, as they go into the store
  std::uint8_t low;
  bool fieldsValid;        // every field is a hexadecimal byte
  bool inStore;            // both bytes lie within the store

  // Patched into the store: the record's fields are readable and reach it.
  bool patches() const { return fieldsValid && inStore; }
  // Refused as "Checksum error".
  bool refused() const { return !patches() || !checksumPasses(CHECKSUM, RCHECKSUM); }
};

// The fix-up record in LINE; its offset counts from `LDADDR`, not from PC.
inline FixupFields readFixupFields(const STRNG& LINE, std::int32_t LDADDR) {
  const std::int32_t LOCH = PACKHEX(LINE, fixupOffsetHighColumn);
  const std::int32_t LOCL = PACKHEX(LINE, fixupOffsetLowColumn);
  const std::int32_t LOC = fixupPosition(LOCH, LOCL, LDADDR);
  const std::int32_t VALH = PACKHEX(LINE, fixupValueHighColumn);
  const std::int32_t VALL = PACKHEX(LINE, fixupValueLowColumn);
  // The value is not relocated: stored exactly as the record holds it.
  const std::int32_t VAL = VALH * 256 + VALL;
  const std::int32_t RCHECKSUM = PACKHEX(LINE, fixupChecksumColumn);
  const bool fieldsValid = LOCH >= 0 && LOCL >= 0 && VALH >= 0 && VALL >= 0 && RCHECKSUM >= 0;
  return {LOC,           LOCH + LOCL + VALH + VALL,           RCHECKSUM,
          static_cast<std::uint8_t>(VAL / 256), static_cast<std::uint8_t>(VAL % 256), fieldsValid,
          fixupInStore(LOC)};
}

// A procedure entry record's fields as the loader reads them.
struct EntryFields {
  std::int32_t NRPROC;     // the procedure number, -1 where no hexadecimal byte
  std::int32_t CHECKSUM;   // the number and the name's character codes
  std::int32_t RCHECKSUM;  // the checksum field, -1 where no hexadecimal byte
  bool fieldsValid;        // the number names a table entry and the checksum is a hexadecimal byte

  // Refused as "Checksum error".
  bool refused() const { return !fieldsValid || !checksumPasses(CHECKSUM, RCHECKSUM); }
};

// The procedure entry record in LINE; its name is LINE's SHLEN characters
// from entryNameColumn, taken as they stand.
inline EntryFields readEntryFields(const STRNG& LINE) {
  const std::int32_t NRPROC = PACKHEX(LINE, entryNumberColumn);
  // The name's character codes, not hexadecimal values, enter the sum.
  std::int32_t CHECKSUM = NRPROC;
  for (std::int32_t I = 1; I <= SHLEN; ++I) {
    CHECKSUM += static_cast<unsigned char>(LINE[static_cast<std::size_t>(entryNameColumn + I - 1)]);
  }
  const std::int32_t RCHECKSUM = PACKHEX(LINE, entryChecksumColumn);
  return {NRPROC, CHECKSUM, RCHECKSUM, procedureNumberValid(NRPROC) && RCHECKSUM >= 0};
}

// True for the one fault that the loader reports as "Store exhausted";
// every other one is its "Checksum error".
constexpr bool exhaustsStore(const diagnostics::Diagnostic& fault) {
  return fault.code == DiagnosticCode::storeExhausted;
}

// One record line, as the loader reads it: what decodeRecord gives.
struct RecordFacts {
  std::int32_t line = 0;
  char type = codeType;           // one of the record types
  std::int32_t address = -1;      // the store address it writes; -1 for none
  std::int32_t lastAddress = -1;  // the last one it writes
  // The first byteCount: data bytes, or a fix-up value high byte first.
  std::array<std::uint8_t, maxDataBytes> bytes{};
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
  // Why the loader refuses it: the diagnostics of its line, in the order found.
  std::array<diagnostics::Diagnostic, 2> faults{};
  std::int32_t faultCount = 0;

  std::span<const diagnostics::Diagnostic> faultList() const {
    return {faults.data(), static_cast<std::size_t>(faultCount)};
  }
  void addFault(const diagnostics::Diagnostic& fault) {
    if (faultCount < static_cast<std::int32_t>(faults.size())) faults[static_cast<std::size_t>(faultCount++)] = fault;
  }
};

// Decodes the record in LINE, of LINELENGTH characters, on line `line` (a
// line whose column 1 is the record mark and column 2 a record type) as the
// loader reads it with PC at `pc` and the load address `LDADDR`: its fields
// read as read*Fields reads them, and the facts made from them.
void decodeRecord(const STRNG& LINE, std::int32_t LINELENGTH, std::int32_t line, std::int32_t pc,
                  std::int32_t LDADDR, RecordFacts& facts);

// The facts of a record whose fields the load has read already, so that a
// load that is watched reads each record once. `bytes`: where the code
// record's data bytes went (the store at `pc`), null where they went nowhere.
void describeCode(const STRNG& LINE, std::int32_t LINELENGTH, std::int32_t line, std::int32_t pc,
                  const CodeFields& fields, const std::uint8_t* bytes, RecordFacts& facts);
void describeFixup(const STRNG& LINE, std::int32_t LINELENGTH, std::int32_t line, std::int32_t pc,
                   std::int32_t LDADDR, const FixupFields& fields, RecordFacts& facts);
void describeEntry(const STRNG& LINE, std::int32_t LINELENGTH, std::int32_t line, std::int32_t pc,
                   const EntryFields& fields, RecordFacts& facts);
// The facts of the end record, which has no fields.
void describeEnd(std::int32_t line, std::int32_t pc, RecordFacts& facts);

}  // namespace halvorn
