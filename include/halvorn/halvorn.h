// The Halvorn loader as a library: an object file loaded and checked
// in-process, with the loader's whole verdict and the checker's every
// diagnostic, its records kept or visited one at a time; object files
// written that load and check clean, record by record or from any image the
// loader makes; the image and table files read back; the image summed up
// and dumped.
//
// Every call builds its own memory image and line reader: calls may run at
// once on any number of threads. Nothing here writes a file or ends the
// process; a bad argument throws ArgumentError, a file that cannot be read
// FileError.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ranges>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "halvorn/diagnostic_codes.h"

// The library's version, for the preprocessor.
#define HALVORN_VERSION_MAJOR 2
#define HALVORN_VERSION_MINOR 0
#define HALVORN_VERSION_PATCH 0

namespace halvorn {

// The library's version, the same as the programs' and the packages'.
inline constexpr std::string_view version = "2.0.0";
inline constexpr int versionMajor = HALVORN_VERSION_MAJOR;
inline constexpr int versionMinor = HALVORN_VERSION_MINOR;
inline constexpr int versionPatch = HALVORN_VERSION_PATCH;

// The load address the loader takes when none is given ($2FA3).
inline constexpr std::int64_t defaultLoadAddress = 0x2FA3;
// The most data bytes a code record holds, and writeObject's default.
inline constexpr std::int64_t maxRecordBytes = 63;
// The characters of a procedure name in an entry record.
inline constexpr std::size_t nameLength = 8;
// The procedure table's entries, numbered 0..99.
inline constexpr std::size_t tableEntries = 100;

// The names of 1.0, kept for its callers.
[[deprecated("use defaultLoadAddress")]] inline constexpr std::int64_t DEFAULTLOADADDRESS = defaultLoadAddress;
[[deprecated("use maxRecordBytes")]] inline constexpr std::int64_t MAXRECORDBYTES = maxRecordBytes;
[[deprecated("use nameLength")]] inline constexpr std::size_t NAMELENGTH = nameLength;

// The values a call reads, as every call takes them: a std::span, any
// contiguous container of them (std::vector, std::array, ...) or a braced
// list such as {{0, "MAIN", 0}}, which lives until the call returns.
template <class T>
class ViewOf {
 public:
  constexpr ViewOf() noexcept = default;
  constexpr ViewOf(std::span<const T> values) noexcept : values_(values) {}
  constexpr ViewOf(std::initializer_list<T> values) noexcept : values_(values.begin(), values.size()) {}
  template <class Range>
    requires(!std::is_same_v<std::remove_cvref_t<Range>, ViewOf> && std::ranges::contiguous_range<const Range&> &&
             std::ranges::sized_range<const Range&> &&
             std::is_same_v<std::remove_cv_t<std::ranges::range_value_t<const Range&>>, T>)
  constexpr ViewOf(const Range& values) noexcept : values_(std::ranges::data(values), std::ranges::size(values)) {}

  constexpr std::span<const T> span() const noexcept { return values_; }
  constexpr operator std::span<const T>() const noexcept { return values_; }
  constexpr std::size_t size() const noexcept { return values_.size(); }
  constexpr bool empty() const noexcept { return values_.empty(); }
  constexpr const T* begin() const noexcept { return values_.data(); }
  constexpr const T* end() const noexcept { return values_.data() + values_.size(); }
  constexpr const T& operator[](std::size_t index) const noexcept { return values_[index]; }

 private:
  std::span<const T> values_;
};

// A procedure's entry in the table the load makes.
struct ProcedureEntry {
  std::int32_t number = 0;
  std::array<char, nameLength> name{};  // as the record holds it, blanks included
  std::int32_t address = 0;

  friend bool operator==(const ProcedureEntry&, const ProcedureEntry&) = default;
};

// A procedure entry to write: `offset` is from the start of the code.
struct EntryPoint {
  std::int64_t number = 0;  // 0..99, each once
  std::string name;         // at most 8 bytes, padded with blanks; no CR, LF or Ctrl-Z
  std::int64_t offset = 0;  // 0..the code's length

  // The entry point that writes `entry` again, for code loaded at `loadAddress`.
  [[nodiscard]] static EntryPoint from(const ProcedureEntry& entry, std::int64_t loadAddress);
  // The table's entry that this one makes when its code is loaded at
  // `loadAddress`: its name padded with blanks, as the record holds it.
  [[nodiscard]] ProcedureEntry procedureEntry(std::int64_t loadAddress) const;

  friend bool operator==(const EntryPoint&, const EntryPoint&) = default;
};

// A 16-bit value patched, high byte first, at `offset` from the start of
// the code; both bytes lie in the image: the code and the byte past it.
struct Fixup {
  std::int64_t offset = 0;
  std::int64_t value = 0;  // 0..65535

  friend bool operator==(const Fixup&, const Fixup&) = default;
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
  // Its own bytes: a code record's data bytes, a fix-up's value high byte first.
  std::vector<std::uint8_t> data;
  std::optional<RecordEntry> entry;     // procedure entry records only
  Checksum checksum;
  std::optional<std::string> error;     // why the loader refuses it, every fault worded
  std::optional<std::int32_t> column;   // the first fault's column
  bool afterStop = false;               // after the line the loader refused

  std::span<const std::uint8_t> bytes() const { return data; }
  friend bool operator==(const Record&, const Record&) = default;
};

// The records of a load, kept compact: each holds its own bytes and no
// more. A record is made as it is read, by index or by iteration (take it
// by value or by const reference); the list compares, copies and grows as
// a vector of them would.
class RecordList {
 public:
  // Reads the list once from front to back; the record it shows lives
  // until it moves on.
  class Iterator {
   public:
    using iterator_concept = std::input_iterator_tag;
    using iterator_category = std::input_iterator_tag;
    using value_type = Record;
    using difference_type = std::ptrdiff_t;
    using reference = const Record&;
    using pointer = const Record*;

    Iterator() = default;
    const Record& operator*() const;
    const Record* operator->() const { return &**this; }
    Iterator& operator++() {
      ++index_;
      made_ = false;
      return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

   private:
    friend class RecordList;
    Iterator(const RecordList* list, std::size_t index) : list_(list), index_(index) {}

    const RecordList* list_ = nullptr;
    std::size_t index_ = 0;
    mutable Record record_;
    mutable bool made_ = false;
  };
  using value_type = Record;
  using size_type = std::size_t;
  using const_iterator = Iterator;
  using iterator = Iterator;

  std::size_t size() const noexcept { return rows_.size(); }
  bool empty() const noexcept { return rows_.empty(); }
  // Record `index` (below size()), made afresh.
  Record operator[](std::size_t index) const;
  // The same, or std::out_of_range past the end.
  Record at(std::size_t index) const;
  Record front() const { return (*this)[0]; }
  Record back() const { return (*this)[size() - 1]; }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }
  // Record `index` written into `record`, whose capacity is kept: no
  // allocation once it has held as much.
  void read(std::size_t index, Record& record) const;

  void push_back(const Record& record);
  void reserve(std::size_t records);
  void clear() noexcept;
  friend bool operator==(const RecordList&, const RecordList&) = default;

 private:
  // One record, its bytes and its longer parts held beside it.
  struct Row {
    std::uint64_t firstByte;  // its bytes in bytes_, up to the next row's
    std::int32_t line;
    std::int32_t address;
    std::int32_t column;
    std::int32_t found;
    std::int32_t expected;
    std::uint32_t error;  // 1 + its index in errors_, or 0 for none
    std::uint32_t entry;  // 1 + its index in entries_, or 0 for none
    char type;
    std::uint8_t present;  // which optional fields it holds, and afterStop

    friend bool operator==(const Row&, const Row&) = default;
  };
  std::vector<Row> rows_;
  std::vector<std::uint8_t> bytes_;
  std::vector<RecordEntry> entries_;
  std::vector<std::string> errors_;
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

// A store position that fix-ups patched.
struct FixupPosition {
  std::int32_t address = 0;  // the position of the value's high byte; the low byte's is the next
  std::int32_t line = 0;     // the first record that patched it
  std::int32_t count = 0;    // the records that patched it

  friend bool operator==(const FixupPosition&, const FixupPosition&) = default;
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
  RecordList records;  // empty when the call asked for none
  std::vector<Diagnostic> diagnostics;
  // The positions that fix-up records patched, each once, by address; empty when refused.
  std::vector<FixupPosition> fixups;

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
[[nodiscard]] LoadResult load(std::string_view bytes, std::int64_t loadAddress = defaultLoadAddress,
                              std::string_view name = "-", Records records = Records::keep);
[[nodiscard]] LoadResult load(ViewOf<std::uint8_t> bytes, std::int64_t loadAddress = defaultLoadAddress,
                              std::string_view name = "-", Records records = Records::keep);
// The object file at `path` ("-": standard input), read as the loader reads
// it, in blocks: memory does not grow with the file's length. On Windows
// the path's own UTF-16 name is opened, whatever the code page holds. The
// loader prints the path as given.
[[nodiscard]] LoadResult loadFile(const std::filesystem::path& path, std::int64_t loadAddress = defaultLoadAddress,
                                  Records records = Records::keep);

// Called with each record as the load reads it, in line order. The record
// lives until the call returns; an exception thrown here ends the load and
// leaves the visit.
using RecordVisitor = std::function<void(const Record& record)>;

// load and loadFile, with every record handed to `visit` instead of kept:
// memory does not grow with the file, however many records it holds. The
// result holds everything else.
LoadResult visitRecords(std::string_view bytes, const RecordVisitor& visit,
                        std::int64_t loadAddress = defaultLoadAddress, std::string_view name = "-");
LoadResult visitRecords(ViewOf<std::uint8_t> bytes, const RecordVisitor& visit,
                        std::int64_t loadAddress = defaultLoadAddress, std::string_view name = "-");
LoadResult visitFileRecords(const std::filesystem::path& path, const RecordVisitor& visit,
                            std::int64_t loadAddress = defaultLoadAddress);

// An object file, CR LF lines: code records of `recordBytes` (1..63) data
// bytes, cut where an entry stands, each entry where PC reaches its offset,
// then a fix-up record for each fix-up in order, then the end record. Loaded
// wherever the code fits the store (with `loadAddress` given: checked to
// fit there), its image is the code with the fix-ups applied and the byte
// past it, and the checker finds nothing to say.
[[nodiscard]] std::string writeObject(ViewOf<std::uint8_t> code, ViewOf<EntryPoint> entries = {},
                                      ViewOf<Fixup> fixups = {}, std::int64_t recordBytes = maxRecordBytes,
                                      std::optional<std::int64_t> loadAddress = std::nullopt);
// An object file that, loaded at `loadAddress`, gives `image` (what NAME.bin
// holds: the code and the byte past it) and the table of `entries`: every
// image and table that a load gives, written again from its result
// (writeImage(result.image, result.entries, *result.imageFirst)). It checks
// clean, but for the one image that no such file does: a single byte other
// than zero, which only a fix-up reaching past the image sets.
[[nodiscard]] std::string writeImage(ViewOf<std::uint8_t> image, ViewOf<ProcedureEntry> entries = {},
                                     std::int64_t loadAddress = defaultLoadAddress,
                                     std::int64_t recordBytes = maxRecordBytes);

// One record's line, without its line end, from its fields: a code record
// of 0..63 data bytes; a fix-up of `value` (0..65535) at `offset` (0..65535)
// from the load address; procedure `number` (0..99) with `name` (at most 8
// bytes, padded with blanks; no CR, LF or Ctrl-Z); the end record.
[[nodiscard]] std::string codeRecord(ViewOf<std::uint8_t> bytes);
[[nodiscard]] std::string fixupRecord(std::int64_t offset, std::int64_t value);
[[nodiscard]] std::string entryRecord(std::int64_t number, std::string_view name);
[[nodiscard]] std::string endRecord();
// The checksum field of a record whose summed fields are `fields` (a code
// record's count and data bytes; a fix-up's four bytes; an entry's number
// and the codes of its 8 name characters): 255 less the sum's low byte.
[[nodiscard]] std::uint8_t recordChecksum(ViewOf<std::uint8_t> fields);

// An image file's bytes read back: where they lie in the store.
struct Image {
  std::int32_t first = 0;  // the load address
  std::int32_t last = 0;   // PC: the byte past the code
  std::vector<std::uint8_t> bytes;

  friend bool operator==(const Image&, const Image&) = default;
};
// The procedure address table's addresses, by procedure number (0 where no
// entry was set: the table holds no names).
using TableAddresses = std::array<std::int32_t, tableEntries>;

// The bytes of an image file written for `loadAddress`, which the loader
// could have written: at least one, the code no further than the store
// lets a code record place it.
[[nodiscard]] Image readImage(ViewOf<std::uint8_t> bytes, std::int64_t loadAddress = defaultLoadAddress);
[[nodiscard]] Image readImageFile(const std::filesystem::path& path, std::int64_t loadAddress = defaultLoadAddress);
// The 200 bytes of a procedure address table file.
[[nodiscard]] TableAddresses readTable(ViewOf<std::uint8_t> bytes);
[[nodiscard]] TableAddresses readTableFile(const std::filesystem::path& path);

// A run of store positions, both ends included.
struct AddressRange {
  std::int32_t first = 0;
  std::int32_t last = 0;

  std::int32_t size() const { return last - first + 1; }
  friend bool operator==(const AddressRange&, const AddressRange&) = default;
};

// A run of code from one entry address up to the next (or the code's end).
struct CodeRange {
  AddressRange range;
  std::vector<std::int32_t> entries;  // the procedures entered at its first byte; none before the first entry

  friend bool operator==(const CodeRange&, const CodeRange&) = default;
};

// What the image of a load holds, as a memory map shows it.
struct ImageInfo {
  AddressRange image;                // the image file's positions: the load address to PC
  std::optional<AddressRange> code;  // the code bytes; none when there is no code
  std::vector<CodeRange> codeRanges;  // the code, cut at every entry address
  std::vector<FixupPosition> fixups;  // the positions fix-ups patched, by address
  std::vector<FixupPosition> fixupsPastImage;  // those whose low byte lies past the image
  std::vector<ProcedureEntry> entries;
  std::vector<AddressRange> freeStore;  // the store the image leaves, below and above it
  std::int32_t codeRoom = 0;       // code bytes that still fit above it, the top 40 positions kept free

  friend bool operator==(const ImageInfo&, const ImageInfo&) = default;
};

// The summary of a result that loads (ArgumentError for one the loader refuses).
[[nodiscard]] ImageInfo imageInfo(const LoadResult& result);
// The same in lines of text, one fact a line.
[[nodiscard]] std::string infoText(const ImageInfo& info);
// `bytes` as lines of 16 store positions from a multiple of 16, the first
// byte at `firstAddress` (0..65535): "$2FA0", each byte in hexadecimal, then
// the printable ones as text.
[[nodiscard]] std::string hexDump(ViewOf<std::uint8_t> bytes, std::int64_t firstAddress = 0);

// The load address that `text` gives the loader's command line: leading
// blanks and tabs, a sign, "$", "x", "X", "0x" or "0X" for hexadecimal, "%"
// binary, "&" octal, none for decimal, then digits and nothing after; none
// for text that is no address, where the loader silently takes $2FA3. The
// value is as the loader reads it, also outside the store (load refuses it).
[[nodiscard]] std::optional<std::int32_t> parseLoadAddress(std::string_view text);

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

// A file that could not be opened or read. code() holds the system's reason
// as an errno value (std::generic_category): is_a_directory for a
// directory; what() the path and the loader's wording of the reason.
class FileError : public std::system_error {
 public:
  FileError(std::error_code code, const std::string& path, const std::string& reason);
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& path() const noexcept { return path_; }
  // The loader's wording of the reason, without the path.
  const std::string& reason() const noexcept { return reason_; }

 private:
  std::string path_;
  std::string reason_;
  std::string message_;
};

}  // namespace halvorn
