// The Halvorn loader as a library: an object file loaded and checked
// in-process, with the loader's whole verdict and the checker's every
// diagnostic, and object files written that load and check clean.
//
// Every call builds its own memory image and line reader: calls may run at
// once on any number of threads. Nothing here writes a file or ends the
// process; a bad argument throws ArgumentError, a file that cannot be read
// FileError.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "halvorn/diagnostic_codes.h"

namespace halvorn {

// The load address the loader takes when none is given ($2FA3).
inline constexpr std::int64_t defaultLoadAddress = 0x2FA3;
// The most data bytes a code record holds, and writeObject's default.
inline constexpr std::int64_t maxRecordBytes = 63;
// The characters of a procedure name in an entry record.
inline constexpr std::size_t nameLength = 8;

// The names of 1.0, kept for its callers.
[[deprecated("use defaultLoadAddress")]] inline constexpr std::int64_t DEFAULTLOADADDRESS = defaultLoadAddress;
[[deprecated("use maxRecordBytes")]] inline constexpr std::int64_t MAXRECORDBYTES = maxRecordBytes;
[[deprecated("use nameLength")]] inline constexpr std::size_t NAMELENGTH = nameLength;

// A procedure's entry in the table the load makes.
struct ProcedureEntry {
  std::int32_t number = 0;
  std::array<char, nameLength> name{};  // as the record holds it, blanks included
  std::int32_t address = 0;

  friend bool operator==(const ProcedureEntry&, const ProcedureEntry&) = default;
};

// The entry that one procedure entry record makes.
struct RecordEntry {
  std::optional<std::int32_t> number;  // none where the number field is not hexadecimal
  std::array<char, nameLength> name{};
  std::int32_t address = 0;

  friend bool operator==(const RecordEntry&, const RecordEntry&) = default;
};

// The checksum field of a record and the checksum its fields give; none
// where the field is not hexadecimal (or the record has none).
struct Checksum {
  std::optional<std::int32_t> found;
  std::optional<std::int32_t> expected;

  friend bool operator==(const Checksum&, const Checksum&) = default;
};

// One record line, as the checker explains it.
struct Record {
  std::int32_t line = 0;
  char type = '1';                     // '1' code, '2' fix-up, '4' procedure entry, '9' end
  std::optional<std::int32_t> address;  // the store address it writes
  // Its data bytes, or a fix-up's value high byte first: the first byteCount.
  std::array<std::uint8_t, maxRecordBytes> data{};
  std::uint8_t byteCount = 0;
  std::optional<RecordEntry> entry;     // procedure entry records only
  Checksum checksum;
  std::optional<std::string> error;     // why the loader refuses it, every fault worded
  std::optional<std::int32_t> column;   // the first fault's column
  bool afterStop = false;               // after the line the loader refused

  std::span<const std::uint8_t> bytes() const { return {data.data(), byteCount}; }
  friend bool operator==(const Record&, const Record&) = default;
};

// One error, warning or note, in line order, as every report of the checker
// lists it.
struct Diagnostic {
  std::int32_t line = 0;
  std::optional<std::int32_t> column;     // from 1; none where it has no column
  std::optional<std::int32_t> endColumn;  // the last column of the field
  Severity severity = Severity::error;
  std::string code;     // its stable name, such as "checksum-mismatch": codeName(kind)
  std::string message;  // the checker's wording
  bool afterStop = false;  // on a line after the one the loader refused
  DiagnosticCode kind = DiagnosticCode::checksumMismatch;  // its code

  friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

// The loader's whole verdict on an object file, and the checker's.
struct LoadResult {
  bool loads = false;
  std::vector<std::uint8_t> image;  // what NAME.bin would hold; empty when refused
  std::vector<std::uint8_t> table;  // what NAME.proc would hold (200 bytes); empty when refused
  std::optional<std::int32_t> imageFirst;  // the image's first and last address, when it loads
  std::optional<std::int32_t> imageLast;
  std::vector<ProcedureEntry> entries;  // by number
  std::vector<std::string> loaderOutput;  // the loader's console lines, byte for byte, CR LF removed
  std::optional<std::int32_t> failedLine;  // the refused record's line
  std::vector<Record> records;  // empty when the call asked for none
  std::vector<Diagnostic> diagnostics;

  friend bool operator==(const LoadResult&, const LoadResult&) = default;
};

// Whether a load returns every record: a very long object file has many,
// and memory grows with each one kept.
enum class Records : std::uint8_t {
  keep,
  drop,
  // The names of 1.0, kept for its callers.
  KEEP [[deprecated("use Records::keep")]] = keep,
  DROP [[deprecated("use Records::drop")]] = drop,
};

// The bytes of object file `bytes` loaded at `loadAddress` (0..65535);
// `name` stands where the loader prints the object file's name.
LoadResult load(std::string_view bytes, std::int64_t loadAddress = defaultLoadAddress, std::string_view name = "-",
                Records records = Records::keep);
LoadResult load(std::span<const std::uint8_t> bytes, std::int64_t loadAddress = defaultLoadAddress,
                std::string_view name = "-", Records records = Records::keep);
// The object file at `path`, read as the loader reads it, in blocks: memory
// does not grow with the file's length. The loader prints `path` as given.
LoadResult loadFile(const std::string& path, std::int64_t loadAddress = defaultLoadAddress,
                    Records records = Records::keep);

// A procedure entry to write: `offset` is from the start of the code.
struct EntryPoint {
  std::int64_t number = 0;  // 0..99, each once
  std::string name;         // at most 8 bytes, padded with blanks; no CR, LF or Ctrl-Z
  std::int64_t offset = 0;  // 0..the code's length
};

// A 16-bit value patched, high byte first, at `offset` from the start of
// the code; both bytes lie in the code.
struct Fixup {
  std::int64_t offset = 0;
  std::int64_t value = 0;  // 0..65535
};

// An object file, CR LF lines: code records of `recordBytes` (1..63) data
// bytes, cut where an entry stands, each entry where PC reaches its offset,
// then a fix-up record for each fix-up in order, then the end record. Loaded
// wherever the code fits the store, its image is the code with the fix-ups
// applied and the byte past it, and the checker finds nothing to say.
std::string writeObject(std::span<const std::uint8_t> code, std::span<const EntryPoint> entries = {},
                        std::span<const Fixup> fixups = {}, std::int64_t recordBytes = maxRecordBytes);

// An argument outside what the call takes; what() names the argument first.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(std::string argument, std::string detail);
  // The argument's name in this header ("loadAddress", "entries", ...).
  const std::string& argument() const noexcept { return argument_; }
  // What is wrong with it, without its name.
  const std::string& detail() const noexcept { return detail_; }

 private:
  std::string argument_;
  std::string detail_;
};

// An object file that could not be opened or read. code() holds the
// system's reason as an errno value (std::generic_category) where it has
// one; what() the path and the loader's wording of the reason.
class FileError : public std::system_error {
 public:
  FileError(std::error_code code, const std::string& path, const std::string& reason);
  const std::string& path() const noexcept { return path_; }
  // The loader's wording of the reason, without the path.
  const std::string& reason() const noexcept { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

}  // namespace halvorn
