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

#include "loader/memory_image.h"
#include "loader/record_decode.h"

namespace halvorn::checker {

// A record line as the loader reads it, decoded by the loader's own rules.
using RecordExplanation = RecordFacts;
using halvorn::exhaustsStore;
using halvorn::Fault;
using halvorn::FaultKind;
using halvorn::Field;

enum class WarningKind : std::uint8_t {
  lowerCaseP,         // `p` and a digit: passed over
  blanksBeforeType,   // blanks or tabs, then a record type: passed over
  unknownType,        // `P` and a digit that names no record type: `value` the digit
  textAfterRecord,    // `value` characters after the checksum field, `extra` of them past column 132
  linesAfterEnd,      // lines `line` to `value` after the end record
  textAfterCtrlZ,     // a Ctrl-Z that ends the file before more bytes
  procedureTwice,     // procedure `value` already set on line `extra`
  fixupPastImage,     // a fix-up at `value` past the image's last position `extra`; `count` such records
  noEndRecord,        // the file ends without `P9`
  byteOrderMark,      // a UTF-8 byte order mark before line 1: `value` the type of the record after it, or 0
  utf16Text,          // UTF-16 text: `value` 1 where big-endian, `extra` 1 where it starts with a byte order mark
  storeExhaustedLater,  // `value` later code records, up to line `extra`, would not fit the store either
  notInEncoding,      // `count` characters from `column` to `extra` that the file's encoding cannot hold, the first `value`
  moreWarnings,       // `value` further warnings, from this line on, not listed
};

struct Warning {
  WarningKind kind;
  std::int32_t line = 0;
  std::int32_t column = 0;  // 0 where the warning has no column
  std::int64_t value = 0;
  std::int64_t extra = 0;
  std::int64_t count = 0;
  bool afterStop = false;  // found on a line the loader never reads, after its stop
};

// The procedure entries that records set, by number.
struct EntryTable {
  std::array<bool, MAXPROC + 1> set{};
  std::array<std::int32_t, MAXPROC + 1> line{};
  std::array<std::int32_t, MAXPROC + 1> address{};
  std::array<std::array<char, SHLEN>, MAXPROC + 1> name{};
};

enum class Verdict : std::uint8_t { loads, refused, unreadable };

// The end of one file's check: the loader's verdict and all it printed.
struct FileVerdict {
  Verdict verdict = Verdict::refused;
  std::int32_t failedLine = 0;  // 0 unless refused by a record
  // Standard output of the loader, one line per element, line ends removed.
  std::span<const std::string> loaderOutput;
  std::int32_t imageFirst = 0;  // the image, when the file loads
  std::int32_t imageLast = 0;
  // The bytes of the image file and the procedure address table file the
  // loader would write, when the file loads.
  std::span<const std::uint8_t> image;
  ProcedureTableBytes table{};
  const EntryTable* entries = nullptr;
};

}  // namespace halvorn::checker
