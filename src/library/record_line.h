// One record line being written: its fields placed at the columns the
// record layout gives them, two upper-case hexadecimal digits a byte; and
// the lines of each record type, from fields already checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "format/checksum_rule.h"
#include "format/hex_text.h"
#include "format/record_layout.h"

namespace halvorn::library {

class RecordLine {
 public:
  // A record of `type` whose last column is `lastColumn`, appended to `out`
  // (without a line end); `out` keeps its capacity from line to line.
  RecordLine(std::string& out, char type, std::int32_t lastColumn) : out_(out), start_(out.size()) {
    out_.append(static_cast<std::size_t>(lastColumn), ' ');
    at(markColumn) = recordMark;
    at(typeColumn) = type;
  }
  RecordLine(const RecordLine&) = delete;
  RecordLine& operator=(const RecordLine&) = delete;

  // The field at `column`: `value` (0..255) and the checksum's sum grows.
  void field(std::int32_t column, std::int32_t value) {
    const auto digits = upperHexDigits<fieldWidth>(static_cast<std::uint32_t>(value));
    for (std::int32_t i = 0; i < fieldWidth; ++i) at(column + i) = digits[static_cast<std::size_t>(i)];
    sum_ += value;
  }
  // Characters taken as they stand from `column` on, their codes summed.
  void text(std::int32_t column, std::string_view characters) {
    for (std::size_t i = 0; i < characters.size(); ++i) {
      at(column + static_cast<std::int32_t>(i)) = characters[i];
      sum_ += static_cast<unsigned char>(characters[i]);
    }
  }
  // The sum of every field and character so far.
  std::int32_t sum() const { return sum_; }

 private:
  char& at(std::int32_t column) { return out_[start_ + static_cast<std::size_t>(column - 1)]; }

  std::string& out_;
  std::size_t start_;
  std::int32_t sum_ = 0;
};

// A code record of `bytes` (at most maxDataBytes).
inline void appendCodeRecord(std::string& out, std::span<const std::uint8_t> bytes) {
  // The count covers the data bytes and the checksum byte together.
  const auto count = static_cast<std::int32_t>(bytes.size()) + 1;
  RecordLine line(out, codeType, lastRecordColumn(codeType, count));
  line.field(codeCountColumn, count);
  for (std::int32_t k = 1; k < count; ++k) line.field(codeByteColumn(k), bytes[static_cast<std::size_t>(k - 1)]);
  line.field(codeChecksumColumn(count), checksumFor(line.sum()));
}

// A fix-up of `value` (0..65535) at `offset` (0..65535) from the load address.
inline void appendFixupRecord(std::string& out, std::int32_t offset, std::int32_t value) {
  RecordLine line(out, fixupType, lastRecordColumn(fixupType, 0));
  line.field(fixupOffsetHighColumn, offset / 256);
  line.field(fixupOffsetLowColumn, offset % 256);
  line.field(fixupValueHighColumn, value / 256);
  line.field(fixupValueLowColumn, value % 256);
  line.field(fixupChecksumColumn, checksumFor(line.sum()));
}

// Procedure `number` (0..MAXPROC) with `name` (at most SHLEN bytes, padded with blanks).
inline void appendEntryRecord(std::string& out, std::int32_t number, std::string_view name) {
  RecordLine line(out, entryType, lastRecordColumn(entryType, 0));
  line.field(entryNumberColumn, number);
  std::string padded(name);
  padded.resize(SHLEN, ' ');
  line.text(entryNameColumn, padded);
  line.field(entryChecksumColumn, checksumFor(line.sum()));
}

inline void appendEndRecord(std::string& out) { RecordLine end(out, endType, lastRecordColumn(endType, 0)); }

// The line end of the loader's own files.
inline void appendLineEnd(std::string& out) { out += "\r\n"; }

}  // namespace halvorn::library
