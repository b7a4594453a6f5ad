// What the checker says about one object file: each record's fields and
// faults, the warnings, and the loader's own verdict. Plain values, so that
// the text and JSON reports render the same facts.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace halvorn::checker {

// The field of a record in which a fault lies.
enum class Field : std::uint8_t { COUNT, DATABYTE, CHECKSUM, OFFSET, VALUE, NUMBER, NAME };

enum class FaultKind : std::uint8_t {
  NOTHEX,            // a field character that is no hexadecimal digit: `value` its code; in the
                     // checksum field, `limit` the checksum the fields give
  CUTSHORT,          // the line ends inside the record: `value` columns needed, `limit` held
  COUNTZERO,         // a code record count of 0: the count is its own checksum field
  COUNTTOOLARGE,     // a count whose checksum lies past the line buffer: `value` the count, `limit` the largest
  CHECKSUMMISMATCH,  // `value` the checksum field, `limit` the checksum the fields give
  OUTSIDESTORE,      // a fix-up whose low byte's position `value` is past the store's last, `limit`
  PROCEDURETOOHIGH,  // `value` the procedure number, `limit` the highest
  STOREEXHAUSTED,    // `value` the PC the record leaves, `limit` the highest PC allowed
};

struct Fault {
  FaultKind kind;
  Field field = Field::COUNT;
  std::int32_t fieldIndex = 0;  // the data byte's number, from 1
  std::int32_t column = 0;      // 0 where the fault has no column
  std::int64_t value = 0;
  std::int64_t limit = 0;
};

// True for the one fault that the loader reports as "Store exhausted";
// every other one is its "Checksum error".
constexpr bool exhaustsStore(const Fault& fault) { return fault.kind == FaultKind::STOREEXHAUSTED; }

constexpr std::int32_t NAMELENGTH = 8;
constexpr std::int32_t MAXDATABYTES = 63;

// One record line, as the loader read it.
struct RecordExplanation {
  std::int32_t line = 0;
  char type = '1';            // '1', '2', '4' or '9'
  std::int32_t address = -1;  // the store address it writes; -1 for none
  std::int32_t lastAddress = -1;  // the last one it writes
  std::array<std::uint8_t, MAXDATABYTES> bytes{};  // data bytes, or a fix-up value high byte first
  std::int32_t byteCount = 0;
  bool fieldsRead = false;  // every field before the checksum is hexadecimal and within the line
  bool decoded = false;     // the checksum field too
  // Procedure entry records only.
  std::int32_t entryNumber = -1;  // -1 where the number field is not hexadecimal
  std::array<char, NAMELENGTH> entryName{};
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

enum class WarningKind : std::uint8_t {
  LOWERCASEP,         // `p` and a digit: passed over
  BLANKSBEFORETYPE,   // blanks or tabs, then a record type: passed over
  UNKNOWNTYPE,        // `P` and a digit that names no record type: `value` the digit
  TEXTAFTERRECORD,    // `value` characters after the checksum field, `extra` of them past column 132
  LINESAFTEREND,      // lines `line` to `value` after the end record
  TEXTAFTERCTRLZ,     // a Ctrl-Z that ends the file before more bytes
  PROCEDURETWICE,     // procedure `value` already set on line `extra`
  FIXUPPASTIMAGE,     // a fix-up at `value` past the image's last position `extra`; `count` such records
  NOENDRECORD,        // the file ends without `P9`
  MOREWARNINGS,       // `value` further warnings, from this line on, not listed
};

struct Warning {
  WarningKind kind;
  std::int32_t line = 0;
  std::int32_t column = 0;  // 0 where the warning has no column
  std::int64_t value = 0;
  std::int64_t extra = 0;
  std::int64_t count = 0;
};

// The procedure entries that records set, by number.
struct EntryTable {
  std::array<bool, 100> set{};
  std::array<std::int32_t, 100> line{};
  std::array<std::int32_t, 100> address{};
  std::array<std::array<char, NAMELENGTH>, 100> name{};
};

enum class Verdict : std::uint8_t { LOADS, REFUSED, UNREADABLE };

// The end of one file's check: the loader's verdict and all it printed.
struct FileVerdict {
  Verdict verdict = Verdict::REFUSED;
  std::int32_t failedLine = 0;  // 0 unless refused by a record
  // Standard output of the loader, one line per element, line ends removed.
  std::span<const std::string> loaderOutput;
  std::int32_t imageFirst = 0;  // the image, when the file loads
  std::int32_t imageLast = 0;
  const EntryTable* entries = nullptr;
};

}  // namespace halvorn::checker
