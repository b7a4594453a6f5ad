// The stable name of every error, warning and note the checker gives, with
// its one-line description: the one table, in the order of the manual page
// (which a test holds to it). A name is a promise kept
// across versions: it is never removed, and never given to another meaning.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

#include "checker/explanation.h"

namespace halvorn::checker {

enum class Severity : std::uint8_t { error, warning, note };

enum class Code : std::uint8_t {
  checksumMismatch,
  notHex,
  cutShort,
  countZero,
  countTooLarge,
  storeExhausted,
  fixupOutsideStore,
  procedureNumber,
  lowerCaseP,
  blanksBeforeType,
  notARecordType,
  textAfterChecksum,
  textPastColumn132,
  linesAfterEnd,
  textAfterCtrlZ,
  procedureTwice,
  fixupPastImage,
  noEndRecord,
  byteOrderMark,
  utf16Text,
  notInEncoding,
  storeExhaustedLater,
  moreDiagnostics,
  loaderPrints,
};

struct DiagnosticName {
  Code code;
  std::string_view name;
  Severity severity;
  std::string_view description;  // one line, as the manual page gives it; SARIF's rule text
};

inline constexpr std::array<DiagnosticName, 24> diagnosticNames = {{
    {Code::checksumMismatch, "checksum-mismatch", Severity::error,
     "The checksum field does not match the one the fields give."},
    {Code::notHex, "not-hex", Severity::error,
     "A field character is no hexadecimal digit."},
    {Code::cutShort, "cut-short", Severity::error,
     "The line ends inside the record."},
    {Code::countZero, "count-zero", Severity::error,
     "A code record's count of 0, which makes the count its own checksum."},
    {Code::countTooLarge, "count-too-large", Severity::error,
     "A code record's count puts its checksum past column 132."},
    {Code::storeExhausted, "store-exhausted", Severity::error,
     "A code record leaves PC among the 40 top store positions the loader keeps free."},
    {Code::fixupOutsideStore, "fixup-outside-store", Severity::error,
     "A fix-up reaches a position outside the store."},
    {Code::procedureNumber, "procedure-number", Severity::error,
     "A procedure number above 99."},
    {Code::lowerCaseP, "lower-case-p", Severity::warning,
     "A record type after a lower-case p: the line is passed over."},
    {Code::blanksBeforeType, "blanks-before-type", Severity::warning,
     "Blanks before a record: the line is passed over."},
    {Code::notARecordType, "not-a-record-type", Severity::warning,
     "P followed by a digit or a capital letter that names no record type."},
    {Code::textAfterChecksum, "text-after-checksum", Severity::warning,
     "Characters after a record's checksum field, ignored."},
    {Code::textPastColumn132, "text-past-column-132", Severity::warning,
     "Characters after a record's checksum field that reach past column 132."},
    {Code::linesAfterEnd, "lines-after-end", Severity::warning,
     "Lines after the end record, never read (blank lines are not counted)."},
    {Code::textAfterCtrlZ, "text-after-ctrl-z", Severity::warning,
     "Bytes after the Ctrl-Z that ends the object file, never read."},
    {Code::procedureTwice, "procedure-twice", Severity::warning,
     "A procedure number set again: the later record wins."},
    {Code::fixupPastImage, "fixup-past-image", Severity::warning,
     "A fix-up beyond the end of the image file: the patch is not in it."},
    {Code::noEndRecord, "no-end-record", Severity::warning,
     "The object file ends without an end record."},
    {Code::byteOrderMark, "byte-order-mark", Severity::warning,
     "A UTF-8 byte order mark at the start of the file: the loader passes over line 1."},
    {Code::utf16Text, "utf-16-text", Severity::warning,
     "UTF-16 text, in which the loader finds no record."},
    {Code::notInEncoding, "not-in-encoding", Severity::warning,
     "A character that the file's encoding cannot hold (language server only)."},
    {Code::storeExhaustedLater, "store-exhausted-later", Severity::note,
     "How many later code records would not fit the store either."},
    {Code::moreDiagnostics, "more-diagnostics", Severity::note,
     "How many diagnostics beyond the first 10,000 of a file are not listed."},
    {Code::loaderPrints, "loader-prints", Severity::note,
     "A line the loader prints for a refused file (text report only)."},
}};

// Codes silenced by --no-warn and --no-warnings, one bit per code.
using Silenced = std::bitset<diagnosticNames.size()>;

constexpr const DiagnosticName& diagnosticName(Code code) { return diagnosticNames[static_cast<std::size_t>(code)]; }
// The code named `name`, if this version knows it.
std::optional<Code> codeNamed(std::string_view name);
// The code of a record's fault, and of a warning or note.
Code codeOf(const Fault& fault);
Code codeOf(const Warning& warning);
// "error", "warning", "note".
std::string_view severityWord(Severity severity);

}  // namespace halvorn::checker
