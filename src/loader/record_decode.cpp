#include "loader/record_decode.h"

#include <algorithm>

#include "format/hex_digit.h"

namespace halvorn {

namespace {

using diagnostics::arg;
using diagnostics::Diagnostic;
using diagnostics::Field;
using diagnostics::fieldArgument;
using diagnostics::makeDiagnostic;

bool isLetterOrDigit(std::int64_t code) {
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

// True for a code record's fault that a wrong count explains: a checksum
// that does not match, or data that ends too soon, at the line's end or at a
// character that no one types for a digit.
// (Only a record whose count was read is asked, so the fault never lies in
// the count.)
bool countMayBeTheFault(const Diagnostic& fault) {
  switch (fault.code) {
    case DiagnosticCode::checksumMismatch:
    case DiagnosticCode::cutShort: return true;
    case DiagnosticCode::notHex: return !isLetterOrDigit(fault.argument<"character">());
    default: return false;
  }
}

// One record being decoded: the line, and the facts found so far.
struct Decoding {
  const STRNG& LINE;
  std::int32_t LINELENGTH;
  std::int32_t LDADDR;
  RecordFacts& facts;

  // Reads the field at `column` as the loader does, or adds the fault of
  // its first bad column and returns -1. `needed` is the last column the
  // record reads.
  std::int32_t field(std::int32_t column, std::int32_t needed, Field kind, std::int32_t index = 0) const {
    const std::int32_t last = column + fieldWidth - 1;
    for (std::int32_t at = column; at <= last; ++at) {
      if (at > LINELENGTH) {
        facts.addFault(makeDiagnostic<DiagnosticCode::cutShort>({facts.line, LINELENGTH + 1, last},
                                                                arg<"needed">(needed), arg<"held">(LINELENGTH)));
        return -1;
      }
      const char c = LINE[static_cast<std::size_t>(at)];
      if (hexDigitValue(c) < 0) {
        facts.addFault(makeDiagnostic<DiagnosticCode::notHex>(
            {facts.line, at, last}, arg<"character">(static_cast<unsigned char>(c)),
            arg<"field">(fieldArgument(kind, index)), arg<"inChecksum">(kind == Field::checksum)));
        return -1;
      }
    }
    return hexPairValue(LINE.data() + column);
  }

  // The checksum the fields give, for a record whose checksum field is bad.
  void expectChecksum(std::int32_t sum) const {
    facts.checksumExpected = checksumFor(sum);
    // Said by a bad digit, not by a line that ends too soon.
    facts.faults[static_cast<std::size_t>(facts.faultCount - 1)].setArgument<"expected">(facts.checksumExpected);
  }

  // The checksum field at `column`, or -1 with its fault told; `needed`
  // is the record's last column.
  std::int32_t readChecksum(std::int32_t sum, std::int32_t column, std::int32_t needed) const {
    const std::int32_t found = field(column, needed, Field::checksum);
    if (found < 0) {
      expectChecksum(sum);
      return -1;
    }
    facts.decoded = true;
    facts.lastColumn = needed;
    return found;
  }

  // The checksum `found` at `column`, held to the fields' `sum`; true when it matches.
  bool compareChecksum(std::int32_t sum, std::int32_t found, std::int32_t column) const {
    facts.checksumFound = found;
    facts.checksumExpected = checksumFor(sum);
    if (checksumPasses(sum, found)) return true;
    facts.addFault(makeDiagnostic<DiagnosticCode::checksumMismatch>(
        {facts.line, column, column + fieldWidth - 1}, arg<"found">(found), arg<"expected">(facts.checksumExpected)));
    return false;
  }

  // For a code record whose fields failed: the count that would mend it,
  // beside the first fault, where a wrong count explains that fault.
  void nameOtherCount(std::int32_t pc) const {
    Diagnostic& first = facts.faults[0];
    if (!countMayBeTheFault(first)) return;
    const CountThatChecks other = countThatChecks(LINE, LINELENGTH, pc);
    if (other.count == 0) return;
    first.setArgument<"otherCount">(other.count);
    first.setArgument<"otherSum">(other.checksum);
    first.setArgument<"otherFirst">(codeChecksumColumn(other.count));
    first.setArgument<"otherLast">(lastRecordColumn(codeType, other.count));
  }

  // The facts of a code record with PC at `pc` whose fields are
  // `fields`, its data bytes at `bytes` (null where they went nowhere).
  void code(std::int32_t pc, const CodeFields& fields, const std::uint8_t* bytes) const {
    facts.pcAfter = fields.pcAfter;
    const std::int32_t count = fields.NRLOADBYTES;
    const std::int32_t needed = lastRecordColumn(codeType, count);
    if (count > 0 && fields.fieldsValid && needed <= LINELENGTH) {
      // A whole record of good fields: the common case.
      facts.address = pc;
      facts.byteCount = count - 1;
      if (facts.byteCount > 0) facts.lastAddress = pc + facts.byteCount - 1;
      if (bytes == nullptr) {
        (void)readCodeFields(LINE, pc, facts.bytes);
      } else if (bytes != facts.bytes.data()) {
        std::copy_n(bytes, facts.byteCount, facts.bytes.begin());
      }
      facts.fieldsRead = true;
      facts.decoded = true;
      facts.lastColumn = needed;
      if (!compareChecksum(fields.CHECKSUM, fields.RCHECKSUM, codeChecksumColumn(count))) nameOtherCount(pc);
    } else {
      explainCode(pc);
    }
    // Made whatever the fields held, with the PC the record leaves.
    if (fields.exhaustsStore()) {
      facts.addFault(makeDiagnostic<DiagnosticCode::storeExhausted>(
          {facts.line}, arg<"placed">(facts.pcAfter - pc), arg<"lastByte">(facts.pcAfter - 1),
          arg<"pc">(facts.pcAfter), arg<"kept">(STACKMIN), arg<"firstKept">(maxCodePc + 1),
          arg<"storeEnd">(MAXSTORE), arg<"highest">(maxCodePc)));
    }
  }

  // A code record with a bad field: the first one found field by field.
  void explainCode(std::int32_t pc) const {
    constexpr std::int32_t countEnd = codeCountColumn + fieldWidth - 1;
    const std::int32_t count = field(codeCountColumn, countEnd, Field::count);
    if (count == 0) {
      // The count field is then the checksum field too, and 0 never passes.
      facts.address = pc;
      facts.checksumFound = 0;
      facts.checksumExpected = checksumFor(0);
      facts.addFault(makeDiagnostic<DiagnosticCode::countZero>({facts.line, codeCountColumn, countEnd}));
    } else if (count > maxCount) {
      facts.addFault(makeDiagnostic<DiagnosticCode::countTooLarge>(
          {facts.line, codeCountColumn, countEnd}, arg<"count">(count), arg<"first">(codeChecksumColumn(count)),
          arg<"last">(lastRecordColumn(codeType, count)), arg<"lineEnd">(MAXLINE), arg<"largest">(maxCount)));
    } else if (count > 0) {
      facts.address = pc;
      const std::int32_t needed = lastRecordColumn(codeType, count);
      std::int32_t sum = count;
      bool fieldsRead = true;
      facts.byteCount = 0;
      for (std::int32_t k = 1; k < count; ++k) {
        const std::int32_t byte = field(codeByteColumn(k), needed, Field::dataByte, k);
        fieldsRead = byte >= 0;
        if (!fieldsRead) break;
        facts.bytes[static_cast<std::size_t>(k - 1)] = static_cast<std::uint8_t>(byte);
        facts.byteCount = k;
        sum += byte;
      }
      if (facts.byteCount > 0) facts.lastAddress = pc + facts.byteCount - 1;
      if (fieldsRead) {
        facts.fieldsRead = true;
        const std::int32_t column = codeChecksumColumn(count);
        const std::int32_t found = readChecksum(sum, column, needed);
        if (found < 0 || !compareChecksum(sum, found, column)) nameOtherCount(pc);
      } else {
        nameOtherCount(pc);
      }
    }
  }

  void fixup(const FixupFields& fields) const {
    constexpr std::int32_t needed = lastRecordColumn(fixupType, 0);
    if (!fields.fieldsValid || LINELENGTH < needed) return explainFixup();
    // Every field a hexadecimal byte: the common case.
    fixupRead(fields.LOC, fields.high, fields.low);
    facts.decoded = true;
    facts.lastColumn = needed;
    checkFixup(fields.LOC, fields.CHECKSUM, fields.RCHECKSUM);
  }

  // The fields of a fix-up at `at` with the value bytes `high` and `low`.
  void fixupRead(std::int32_t at, std::int32_t high, std::int32_t low) const {
    facts.fieldsRead = true;
    facts.address = at;
    facts.lastAddress = at + 1;
    facts.bytes[0] = static_cast<std::uint8_t>(high);
    facts.bytes[1] = static_cast<std::uint8_t>(low);
    facts.byteCount = 2;
  }

  // A fix-up at `at` whose fields sum to `sum` and whose checksum field is `found`.
  void checkFixup(std::int32_t at, std::int32_t sum, std::int32_t found) const {
    if (!fixupInStore(at)) {
      facts.addFault(makeDiagnostic<DiagnosticCode::fixupOutsideStore>(
          {facts.line, fixupOffsetHighColumn, fixupOffsetLowColumn + fieldWidth - 1}, arg<"at">(at),
          arg<"next">(at + 1), arg<"outside">(at > MAXSTORE ? at : MAXSTORE + 1), arg<"storeEnd">(MAXSTORE)));
    }
    compareChecksum(sum, found, fixupChecksumColumn);
  }

  // A fix-up with a bad field: the first one found field by field.
  void explainFixup() const {
    constexpr std::int32_t needed = lastRecordColumn(fixupType, 0);
    const std::int32_t high = field(fixupOffsetHighColumn, needed, Field::offset, 0);
    const std::int32_t low = high < 0 ? -1 : field(fixupOffsetLowColumn, needed, Field::offset, 1);
    const std::int32_t valueHigh = low < 0 ? -1 : field(fixupValueHighColumn, needed, Field::value, 0);
    const std::int32_t valueLow = valueHigh < 0 ? -1 : field(fixupValueLowColumn, needed, Field::value, 1);
    if (valueLow < 0) return;
    const std::int32_t at = fixupPosition(high, low, LDADDR);
    fixupRead(at, valueHigh, valueLow);
    const std::int32_t sum = high + low + valueHigh + valueLow;
    const std::int32_t found = readChecksum(sum, fixupChecksumColumn, needed);
    if (found >= 0) checkFixup(at, sum, found);
  }

  void entry(std::int32_t pc, const EntryFields& fields) const {
    constexpr std::int32_t needed = lastRecordColumn(entryType, 0);
    facts.entryAddress = pc;
    std::copy_n(LINE.begin() + entryNameColumn, SHLEN, facts.entryName.begin());
    if (!fields.fieldsValid || LINELENGTH < needed) return explainEntry();
    // A number within the table and a hexadecimal checksum: the common case.
    facts.entryNumber = fields.NRPROC;
    facts.fieldsRead = true;
    facts.decoded = true;
    facts.lastColumn = needed;
    compareChecksum(fields.CHECKSUM, fields.RCHECKSUM, entryChecksumColumn);
  }

  // A procedure entry record with a bad field, or a number past the table.
  void explainEntry() const {
    constexpr std::int32_t needed = lastRecordColumn(entryType, 0);
    const std::int32_t number = field(entryNumberColumn, needed, Field::number);
    facts.entryNumber = number;
    if (number < 0) return;
    if (LINELENGTH < entryChecksumColumn - 1) {
      facts.addFault(makeDiagnostic<DiagnosticCode::cutShort>({facts.line, LINELENGTH + 1, entryChecksumColumn - 1},
                                                              arg<"needed">(needed), arg<"held">(LINELENGTH)));
      return;
    }
    facts.fieldsRead = true;
    std::int32_t sum = number;
    for (const char c : facts.entryName) sum += static_cast<unsigned char>(c);
    const std::int32_t found = readChecksum(sum, entryChecksumColumn, needed);
    if (found < 0) return;
    if (!procedureNumberValid(number)) {
      facts.addFault(makeDiagnostic<DiagnosticCode::procedureNumber>(
          {facts.line, entryNumberColumn, entryNumberColumn + fieldWidth - 1}, arg<"number">(number),
          arg<"highest">(MAXPROC)));
    }
    compareChecksum(sum, found, entryChecksumColumn);
  }
};

// The facts' start, for a record of `type` on `line` with PC at `pc`:
// field by field rather than from a fresh value, a record a line, and the
// byte array is only read up to byteCount.
void startFacts(char type, std::int32_t line, std::int32_t pc, RecordFacts& facts) {
  facts.address = -1;
  facts.lastAddress = -1;
  facts.byteCount = 0;
  facts.fieldsRead = false;
  facts.decoded = false;
  facts.lastColumn = 0;
  facts.entryNumber = -1;
  facts.entryAddress = 0;
  facts.checksumFound = -1;
  facts.checksumExpected = -1;
  facts.faultCount = 0;
  facts.line = line;
  facts.type = type;
  facts.pcAfter = pc;
}

}  // namespace

void describeCode(const STRNG& LINE, std::int32_t LINELENGTH, std::int32_t line, std::int32_t pc,
                  const CodeFields& fields, const std::uint8_t* bytes, RecordFacts& facts) {
  startFacts(codeType, line, pc, facts);
  Decoding{LINE, LINELENGTH, 0, facts}.code(pc, fields, bytes);
}

void describeFixup(const STRNG& LINE, std::int32_t LINELENGTH, std::int32_t line, std::int32_t pc,
                   std::int32_t LDADDR, const FixupFields& fields, RecordFacts& facts) {
  constexpr std::int32_t needed = lastRecordColumn(fixupType, 0);
  if (fields.fieldsValid && LINELENGTH >= needed && fixupInStore(fields.LOC)) {
    // Every field a hexadecimal byte and both bytes in the store, as in
    // nearly every fix-up: each fact set once, a fix-up a line.
    facts.line = line;
    facts.type = fixupType;
    facts.address = fields.LOC;
    facts.lastAddress = fields.LOC + 1;
    facts.bytes[0] = fields.high;
    facts.bytes[1] = fields.low;
    facts.byteCount = 2;
    facts.fieldsRead = true;
    facts.decoded = true;
    facts.lastColumn = needed;
    facts.pcAfter = pc;
    facts.entryNumber = -1;
    facts.entryAddress = 0;
    facts.checksumFound = fields.RCHECKSUM;
    facts.checksumExpected = checksumFor(fields.CHECKSUM);
    facts.faultCount = 0;
    if (!checksumPasses(fields.CHECKSUM, fields.RCHECKSUM)) {
      facts.addFault(makeDiagnostic<DiagnosticCode::checksumMismatch>(
          {line, fixupChecksumColumn, fixupChecksumColumn + fieldWidth - 1}, arg<"found">(fields.RCHECKSUM),
          arg<"expected">(facts.checksumExpected)));
    }
    return;
  }
  startFacts(fixupType, line, pc, facts);
  Decoding{LINE, LINELENGTH, LDADDR, facts}.fixup(fields);
}

void describeEntry(const STRNG& LINE, std::int32_t LINELENGTH, std::int32_t line, std::int32_t pc,
                   const EntryFields& fields, RecordFacts& facts) {
  startFacts(entryType, line, pc, facts);
  Decoding{LINE, LINELENGTH, 0, facts}.entry(pc, fields);
}

void describeEnd(std::int32_t line, std::int32_t pc, RecordFacts& facts) { startFacts(endType, line, pc, facts); }

void decodeRecord(const STRNG& LINE, std::int32_t LINELENGTH, std::int32_t line, std::int32_t pc,
                  std::int32_t LDADDR, RecordFacts& facts) {
  switch (LINE[typeColumn]) {
    case codeType: {
      const CodeFields fields = readCodeFields(LINE, pc, facts.bytes);
      return describeCode(LINE, LINELENGTH, line, pc, fields, facts.bytes.data(), facts);
    }
    case fixupType: return describeFixup(LINE, LINELENGTH, line, pc, LDADDR, readFixupFields(LINE, LDADDR), facts);
    case entryType: return describeEntry(LINE, LINELENGTH, line, pc, readEntryFields(LINE), facts);
    default: return describeEnd(line, pc, facts);
  }
}

}  // namespace halvorn
