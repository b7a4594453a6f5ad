#include "loader/record_decode.h"

#include "loader/checksum_rule.h"
#include "state/hex_digit.h"
#include "state/hex_pair.h"
#include "vectors/hex_fields_decode.h"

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
    case FaultKind::CHECKSUMMISMATCH: return true;
    case FaultKind::CUTSHORT: return fault.field != Field::COUNT;
    case FaultKind::NOTHEX: return fault.field != Field::COUNT && !isLetterOrDigit(fault.value);
    default: return false;
  }
}

// One record being decoded: the line, and the facts found so far.
struct Decoding {
  const LoaderState& state;
  RecordFacts& facts;

  // Reads the field at `column` as the loader does, or adds the fault of
  // its first bad column and returns -1. `needed` is the last column the
  // record reads.
  std::int32_t field(std::int32_t column, std::int32_t needed, Field kind, std::int32_t index = 0) const {
    const std::int32_t last = column + FIELDWIDTH - 1;
    for (std::int32_t at = column; at <= last; ++at) {
      if (at > state.LINELENGTH) {
        facts.addFault({FaultKind::CUTSHORT, kind, index, state.LINELENGTH + 1, last, needed, state.LINELENGTH});
        return -1;
      }
      const char c = state.LINE[static_cast<std::size_t>(at)];
      if (hexDigitValue(c) < 0) {
        facts.addFault({FaultKind::NOTHEX, kind, index, at, last, static_cast<unsigned char>(c), 0});
        return -1;
      }
    }
    return hexPairValue(state.LINE.data() + column);
  }

  // The checksum the fields give, for a record whose checksum field is bad.
  void expectChecksum(std::int32_t sum) const {
    facts.checksumExpected = checksumFor(sum);
    Fault& fault = facts.faults[static_cast<std::size_t>(facts.faultCount - 1)];
    if (fault.kind == FaultKind::NOTHEX) fault.limit = facts.checksumExpected;
  }

  // The checksum field at `column`, or -1 with its fault told; `needed`
  // is the record's last column.
  std::int32_t readChecksum(std::int32_t sum, std::int32_t column, std::int32_t needed) const {
    const std::int32_t found = field(column, needed, Field::CHECKSUM);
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
    facts.addFault({FaultKind::CHECKSUMMISMATCH, Field::CHECKSUM, 0, column, column + FIELDWIDTH - 1, found,
                    facts.checksumExpected});
    return false;
  }

  // For a code record whose fields failed: the count that would mend it,
  // beside the first fault, where a wrong count explains that fault.
  void nameOtherCount(std::int32_t pc) const {
    if (countMayBeTheFault(facts.faults[0])) facts.faults[0].otherCount = countThatChecks(state, pc);
  }

  void code(std::int32_t pc) const {
    constexpr std::int32_t COUNTEND = CODECOUNTCOLUMN + FIELDWIDTH - 1;
    const std::int32_t count = field(CODECOUNTCOLUMN, COUNTEND, Field::COUNT);
    facts.pcAfter = pc;
    if (count == 0) {
      // The count field is then the checksum field too, and 0 never passes.
      facts.address = pc;
      facts.checksumFound = 0;
      facts.checksumExpected = checksumFor(0);
      facts.addFault({FaultKind::COUNTZERO, Field::COUNT, 0, CODECOUNTCOLUMN, COUNTEND, 0, 1});
    } else if (count > MAXCOUNT) {
      facts.addFault({FaultKind::COUNTTOOLARGE, Field::COUNT, 0, CODECOUNTCOLUMN, COUNTEND, count, MAXCOUNT});
    } else if (count > 0) {
      facts.address = pc;
      // The loader moves PC past the data bytes whatever they hold.
      facts.pcAfter = pc + count - 1;
      const std::int32_t needed = lastRecordColumn(CODETYPE, count);
      std::int32_t sum = count;
      bool fieldsRead = true;
      // A whole record of good fields, the common case, takes the handler's
      // own vector decode; any other is read field by field for its fault.
      const std::int32_t dataBytes = count - 1;
      bool decodedWhole = false;
      if (dataBytes > 0 && needed <= state.LINELENGTH) {
        const HexFields data = decodeHexFields(state.LINE.data() + CODEDATACOLUMN,
                                               static_cast<std::size_t>(dataBytes), facts.bytes.data());
        if (data.valid) {
          sum += data.sum;
          facts.byteCount = dataBytes;
          decodedWhole = true;
        }
      }
      for (std::int32_t k = 1; !decodedWhole && k <= dataBytes; ++k) {
        const std::int32_t byte = field(codeByteColumn(k), needed, Field::DATABYTE, k);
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
    // Made whatever the fields held, with the PC the record leaves.
    if (storeExhausted(facts.pcAfter)) {
      facts.addFault({FaultKind::STOREEXHAUSTED, Field::COUNT, facts.pcAfter - pc, 0, 0, facts.pcAfter, MAXCODEPC});
    }
  }

  void fixup() const {
    constexpr std::int32_t NEEDED = lastRecordColumn(FIXUPTYPE, 0);
    const std::int32_t high = field(FIXUPOFFSETHIGHCOLUMN, NEEDED, Field::OFFSET, 0);
    const std::int32_t low = high < 0 ? -1 : field(FIXUPOFFSETLOWCOLUMN, NEEDED, Field::OFFSET, 1);
    const std::int32_t valueHigh = low < 0 ? -1 : field(FIXUPVALUEHIGHCOLUMN, NEEDED, Field::VALUE, 0);
    const std::int32_t valueLow = valueHigh < 0 ? -1 : field(FIXUPVALUELOWCOLUMN, NEEDED, Field::VALUE, 1);
    if (valueLow < 0) return;
    facts.fieldsRead = true;
    const std::int32_t at = fixupPosition(high, low, state.LDADDR);
    facts.address = at;
    facts.lastAddress = at + 1;
    facts.bytes[0] = static_cast<std::uint8_t>(valueHigh);
    facts.bytes[1] = static_cast<std::uint8_t>(valueLow);
    facts.byteCount = 2;
    const std::int32_t sum = high + low + valueHigh + valueLow;
    const std::int32_t found = readChecksum(sum, FIXUPCHECKSUMCOLUMN, NEEDED);
    if (found < 0) return;
    if (!fixupInStore(at)) {
      facts.addFault({FaultKind::OUTSIDESTORE, Field::OFFSET, 0, FIXUPOFFSETHIGHCOLUMN,
                      FIXUPOFFSETLOWCOLUMN + FIELDWIDTH - 1, at, at > MAXSTORE ? at : MAXSTORE + 1});
    }
    compareChecksum(sum, found, FIXUPCHECKSUMCOLUMN);
  }

  void entry(std::int32_t pc) const {
    constexpr std::int32_t NEEDED = lastRecordColumn(ENTRYTYPE, 0);
    facts.entryAddress = pc;
    for (std::int32_t i = 0; i < SHLEN; ++i) {
      facts.entryName[static_cast<std::size_t>(i)] = state.LINE[static_cast<std::size_t>(ENTRYNAMECOLUMN + i)];
    }
    const std::int32_t number = field(ENTRYNUMBERCOLUMN, NEEDED, Field::NUMBER);
    facts.entryNumber = number;
    if (number < 0) return;
    if (state.LINELENGTH < ENTRYCHECKSUMCOLUMN - 1) {
      facts.addFault({FaultKind::CUTSHORT, Field::NAME, 0, state.LINELENGTH + 1, ENTRYCHECKSUMCOLUMN - 1, NEEDED,
                      state.LINELENGTH});
      return;
    }
    facts.fieldsRead = true;
    std::int32_t sum = number;
    for (const char c : facts.entryName) sum += static_cast<unsigned char>(c);
    const std::int32_t found = readChecksum(sum, ENTRYCHECKSUMCOLUMN, NEEDED);
    if (found < 0) return;
    if (!procedureNumberValid(number)) {
      facts.addFault({FaultKind::PROCEDURETOOHIGH, Field::NUMBER, 0, ENTRYNUMBERCOLUMN,
                      ENTRYNUMBERCOLUMN + FIELDWIDTH - 1, number, MAXPROC});
    }
    compareChecksum(sum, found, ENTRYCHECKSUMCOLUMN);
  }
};

}  // namespace

void decodeRecord(const LoaderState& state, std::int32_t pc, RecordFacts& facts) {
  // Field by field rather than from a fresh value: a record a line, and the
  // byte array is only read up to byteCount.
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
  facts.line = state.RECNR;
  facts.type = state.LINE[TYPECOLUMN];
  facts.pcAfter = pc;
  const Decoding decoding{state, facts};
  switch (facts.type) {
    case CODETYPE: decoding.code(pc); break;
    case FIXUPTYPE: decoding.fixup(); break;
    case ENTRYTYPE: decoding.entry(pc); break;
    default: break;  // the end record has no fields
  }
}

}  // namespace halvorn
