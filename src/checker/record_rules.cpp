/*
 * Reads the loader's current line again and fills an explanation with the record's fields,
 * addresses, checksums and faults. explainRecord picks the routine by the type in column 2; each
 * takes its fields from left to right through readField and stops at the first unreadable one.
 * fieldsRead means that everything before the checksum was read, decoded that the checksum was
 * too; neither means that the record is right. A code record is placed at pcBefore, because
 * state.PC is already where the record left it.
 */
#include "checker/record_rules.h"

#include "loader/checksum_rule.h"
#include "state/hex_digit.h"
#include "state/hex_pair.h"

namespace halvorn::checker {

namespace {

// Columns of the fixed fields.
constexpr std::int32_t FIRSTFIELD = 3;
constexpr std::int32_t FIXUPCHECKSUM = 11;
constexpr std::int32_t NAMEFIRST = 5;
constexpr std::int32_t ENTRYCHECKSUM = 13;
// The largest code record count whose checksum still ends at MAXLINE.
constexpr std::int32_t MAXCOUNT = (MAXLINE - 4) / 2;
// The explanation's fixed fields hold what the loader's records can.
static_assert(NAMELENGTH == SHLEN && MAXDATABYTES == MAXCOUNT - 1);

// Reads the two-column field at `column` as the loader does, or adds the
// fault of its first bad column to `record` and returns -1.
std::int32_t readField(const LoaderState& state, std::int32_t column, std::int32_t needed, Field field,
                       std::int32_t fieldIndex, RecordExplanation& record) {
  // The length is tested before the character, so nothing past the line's end is judged. With the
  // field at column 3 and a line of length 3, column 3 is checked as a digit and column 4 gives
  // CUTSHORT.
  for (std::int32_t at = column; at <= column + 1; ++at) {
    if (at > state.LINELENGTH) {
      record.addFault({FaultKind::CUTSHORT, field, fieldIndex, state.LINELENGTH + 1, needed, state.LINELENGTH});
      return -1;
    }
    const char c = state.LINE[static_cast<std::size_t>(at)];
    if (hexDigitValue(c) < 0) {
      record.addFault({FaultKind::NOTHEX, field, fieldIndex, at, static_cast<unsigned char>(c), 0});
      return -1;
    }
  }
  return hexPairValue(state.LINE.data() + column);
}

// The checksum the fields give, for a record whose checksum field is bad.
void expectChecksum(std::int32_t sum, RecordExplanation& record) {
  // Call this just after readField has failed on the checksum field: the last fault in the list is
  // taken to be that one. A NOTHEX fault then carries the expected checksum in its limit, while a
  // CUTSHORT fault keeps the line length there.
  record.checksumExpected = checksumFor(sum);
  Fault& fault = record.faults[static_cast<std::size_t>(record.faultCount - 1)];
  if (fault.kind == FaultKind::NOTHEX) fault.limit = record.checksumExpected;
}

void checkSum(std::int32_t sum, std::int32_t found, std::int32_t column, RecordExplanation& record) {
  record.checksumFound = found;
  record.checksumExpected = checksumFor(sum);
  if (!checksumPasses(sum, found)) {
    record.addFault({FaultKind::CHECKSUMMISMATCH, Field::CHECKSUM, 0, column, found, record.checksumExpected});
  }
}

void explainCode(const LoaderState& state, std::int32_t pcBefore, RecordExplanation& record) {
  const std::int32_t count = readField(state, FIRSTFIELD, FIRSTFIELD + 1, Field::COUNT, 0, record);
  if (count == 0) {
    // The count field is then the checksum field too, and 0 never passes.
    record.address = pcBefore;
    record.checksumFound = 0;
    record.checksumExpected = checksumFor(0);
    record.addFault({FaultKind::COUNTZERO, Field::COUNT, 0, FIRSTFIELD, 0, 1});
  } else if (count > MAXCOUNT) {
    // The address stays unset here. A negative count matches none of the branches, as readField
    // has already added its fault.
    record.addFault({FaultKind::COUNTTOOLARGE, Field::COUNT, 0, FIRSTFIELD, count, MAXCOUNT});
  } else if (count > 0) {
    record.address = pcBefore;
    // The count includes the checksum byte. A count of 4 means data at columns 5, 7 and 9 and the
    // checksum at 11 and 12, so 12 columns are needed.
    const std::int32_t needed = 2 * count + 4;
    std::int32_t sum = count;
    bool fieldsRead = true;
    for (std::int32_t k = 1; k <= count - 1; ++k) {
      const std::int32_t byte = readField(state, 2 * k + 3, needed, Field::DATABYTE, k, record);
      fieldsRead = byte >= 0;
      if (!fieldsRead) break;
      record.bytes[static_cast<std::size_t>(k - 1)] = static_cast<std::uint8_t>(byte);
      // Raised byte by byte, so that after a bad field the bytes before it are still kept and
      // counted.
      record.byteCount = k;
      sum += byte;
    }
    if (record.byteCount > 0) record.lastAddress = pcBefore + record.byteCount - 1;
    if (fieldsRead) {
      record.fieldsRead = true;
      const std::int32_t column = 2 * count + 3;
      const std::int32_t found = readField(state, column, needed, Field::CHECKSUM, 0, record);
      if (found >= 0) {
        record.decoded = true;
        checkSum(sum, found, column, record);
      } else {
        expectChecksum(sum, record);
      }
    }
  }
  // Made whatever the fields held, with the PC the record left.
  if (MAXSTORE - state.PC < STACKMIN) {
    // PC may be at most MAXSTORE - STACKMIN, which is the limit reported. The fault has column 0,
    // as it comes from the store left and not from a character.
    record.addFault({FaultKind::STOREEXHAUSTED, Field::COUNT, 0, 0, state.PC, MAXSTORE - STACKMIN});
  }
}

void explainFixup(const LoaderState& state, RecordExplanation& record) {
  constexpr std::int32_t NEEDED = FIXUPCHECKSUM + 1;
  // A -1 is handed down the chain, so the fields after the first bad one are not read and add no
  // faults of their own.
  const std::int32_t high = readField(state, 3, NEEDED, Field::OFFSET, 0, record);
  const std::int32_t low = high < 0 ? -1 : readField(state, 5, NEEDED, Field::OFFSET, 1, record);
  const std::int32_t valueHigh = low < 0 ? -1 : readField(state, 7, NEEDED, Field::VALUE, 0, record);
  const std::int32_t valueLow = valueHigh < 0 ? -1 : readField(state, 9, NEEDED, Field::VALUE, 1, record);
  if (valueLow < 0) return;
  record.fieldsRead = true;
  // The offset counts from the load address, high byte first: fields 01 and 20 with a load address
  // of $1000 give $1120.
  const std::int32_t at = high * 256 + low + state.LDADDR;
  record.address = at;
  record.lastAddress = at + 1;
  record.bytes[0] = static_cast<std::uint8_t>(valueHigh);
  record.bytes[1] = static_cast<std::uint8_t>(valueLow);
  record.byteCount = 2;
  const std::int32_t sum = high + low + valueHigh + valueLow;
  const std::int32_t found = readField(state, FIXUPCHECKSUM, NEEDED, Field::CHECKSUM, 0, record);
  if (found < 0) {
    expectChecksum(sum, record);
    return;
  }
  record.decoded = true;
  // The fix-up fills two bytes, so the second one's address is the one tested. This fault comes
  // before a checksum mismatch in the list, and a record can have both.
  if (at + 1 > MAXSTORE) record.addFault({FaultKind::OUTSIDESTORE, Field::OFFSET, 0, 3, at + 1, MAXSTORE});
  checkSum(sum, found, FIXUPCHECKSUM, record);
}

void explainEntry(const LoaderState& state, RecordExplanation& record) {
  constexpr std::int32_t NEEDED = ENTRYCHECKSUM + 1;
  record.entryAddress = state.PC;
  for (std::int32_t i = 0; i < NAMELENGTH; ++i) {
    // Copied before the line's length is tested, so the name counts only once fieldsRead is set.
    record.entryName[static_cast<std::size_t>(i)] = state.LINE[static_cast<std::size_t>(NAMEFIRST + i)];
  }
  const std::int32_t number = readField(state, FIRSTFIELD, NEEDED, Field::NUMBER, 0, record);
  record.entryNumber = number;
  if (number < 0) return;
  if (state.LINELENGTH < NAMEFIRST + NAMELENGTH - 1) {
    record.addFault({FaultKind::CUTSHORT, Field::NAME, 0, state.LINELENGTH + 1, NEEDED, state.LINELENGTH});
    return;
  }
  record.fieldsRead = true;
  std::int32_t sum = number;
  // Added as unsigned, or a byte such as $E4 would add -28 instead of 228 where char is signed.
  for (const char c : record.entryName) sum += static_cast<unsigned char>(c);
  const std::int32_t found = readField(state, ENTRYCHECKSUM, NEEDED, Field::CHECKSUM, 0, record);
  if (found < 0) {
    expectChecksum(sum, record);
    return;
  }
  record.decoded = true;
  if (number > MAXPROC) record.addFault({FaultKind::PROCEDURETOOHIGH, Field::NUMBER, 0, FIRSTFIELD, number, MAXPROC});
  checkSum(sum, found, ENTRYCHECKSUM, record);
}

}  // namespace

void explainRecord(const LoaderState& state, std::int32_t pcBefore, RecordExplanation& record) {
  // Starts afresh, so a record object used for an earlier line keeps none of its faults or bytes.
  record = RecordExplanation{};
  record.line = state.RECNR;
  record.type = state.LINE[2];
  switch (record.type) {
    case '1': explainCode(state, pcBefore, record); break;
    case '2': explainFixup(state, record); break;
    case '4': explainEntry(state, record); break;
    default: break;  // the end record has no fields
  }
}

std::int32_t lastRecordColumn(const RecordExplanation& record) {
  if (!record.decoded) return 0;
  switch (record.type) {
    // byteCount leaves out the checksum, so 1 is added to get the count field back: 3 data bytes
    // end at column 12.
    case '1': return 2 * (record.byteCount + 1) + 4;
    case '2': return FIXUPCHECKSUM + 1;
    case '4': return ENTRYCHECKSUM + 1;
    default: return 0;
  }
}

}  // namespace halvorn::checker
