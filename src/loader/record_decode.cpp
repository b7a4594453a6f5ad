#include "loader/record_decode.h"

#include <algorithm>

#include "format/hex_digit.h"

namespace halvorn {

namespace {

bool isLetterOrDigit(std::int64_t code) {
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

// True for a code record's fault that a wrong count explains: a checksum
// that does not match, or data that ends too soon, at the line's end or at a
// character that no one types for a digit.
bool countMayBeTheFault(const Fault& fault) {
  switch (fault.kind) {
    case FaultKind::checksumMismatch: return true;
    case FaultKind::cutShort: return fault.field != Field::count;
    case FaultKind::notHex: return fault.field != Field::count && !isLetterOrDigit(fault.value);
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
        facts.addFault({FaultKind::cutShort, kind, index, LINELENGTH + 1, last, needed, LINELENGTH});
        return -1;
      }
      const char c = LINE[static_cast<std::size_t>(at)];
      if (hexDigitValue(c) < 0) {
        facts.addFault({FaultKind::notHex, kind, index, at, last, static_cast<unsigned char>(c), 0});
        return -1;
      }
    }
    return hexPairValue(LINE.data() + column);
  }

  // The checksum the fields give, for a record whose checksum field is bad.
  void expectChecksum(std::int32_t sum) const {
    facts.checksumExpected = checksumFor(sum);
    Fault& fault = facts.faults[static_cast<std::size_t>(facts.faultCount - 1)];
    if (fault.kind == FaultKind::notHex) fault.limit = facts.checksumExpected;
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
    facts.addFault({FaultKind::checksumMismatch, Field::checksum, 0, column, column + fieldWidth - 1, found,
                    facts.checksumExpected});
    return false;
  }

  // For a code record whose fields failed: the count that would mend it,
  // beside the first fault, where a wrong count explains that fault.
  void nameOtherCount(std::int32_t pc) const {
    if (countMayBeTheFault(facts.faults[0])) facts.faults[0].otherCount = countThatChecks(LINE, LINELENGTH, pc);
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
      facts.addFault({FaultKind::storeExhausted, Field::count, facts.pcAfter - pc, 0, 0, facts.pcAfter, maxCodePc});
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
      facts.addFault({FaultKind::countZero, Field::count, 0, codeCountColumn, countEnd, 0, 1});
    } else if (count > maxCount) {
      facts.addFault({FaultKind::countTooLarge, Field::count, 0, codeCountColumn, countEnd, count, maxCount});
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
      facts.addFault({FaultKind::outsideStore, Field::offset, 0, fixupOffsetHighColumn,
                      fixupOffsetLowColumn + fieldWidth - 1, at, at > MAXSTORE ? at : MAXSTORE + 1});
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
      facts.addFault({FaultKind::cutShort, Field::name, 0, LINELENGTH + 1, entryChecksumColumn - 1, needed,
                      LINELENGTH});
      return;
    }
    facts.fieldsRead = true;
    std::int32_t sum = number;
    for (const char c : facts.entryName) sum += static_cast<unsigned char>(c);
    const std::int32_t found = readChecksum(sum, entryChecksumColumn, needed);
    if (found < 0) return;
    if (!procedureNumberValid(number)) {
      facts.addFault({FaultKind::procedureTooHigh, Field::number, 0, entryNumberColumn,
                      entryNumberColumn + fieldWidth - 1, number, MAXPROC});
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
      facts.addFault({FaultKind::checksumMismatch, Field::checksum, 0, fixupChecksumColumn,
                      fixupChecksumColumn + fieldWidth - 1, fields.RCHECKSUM, facts.checksumExpected});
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
