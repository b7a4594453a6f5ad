// The one table of the checker's diagnostics: for each code its stable
// name, its severity, its one-line description (the manual page's line and
// SARIF's rule text) and its message format with typed arguments
// (message_format.h). In the order of the manual page, which a test holds
// to it, as it holds the public header's codes and the Python module's.
// Adding a diagnostic is one row here (its code appended to DiagnosticCode),
// its test and its line in the docs.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "diagnostics/message_format.h"
#include "halvorn/diagnostic_codes.h"

namespace halvorn::diagnostics {

// The views point at string literals, so a row owns nothing and can be copied or referred to for
// the whole run. `code` ties the row to its enumerator; the row's position in the table carries no
// meaning for lookups.
struct DiagnosticRow {
  DiagnosticCode code;
  // `codeNamed` returns the first row with a matching name. The compile-time checks compare codes
  // but not names, so a new name has to be kept distinct by hand.
  std::string_view name;
  Severity severity;
  std::string_view description;
  // Argument positions follow the first mention of each name, so rewording that changes this order
  // also moves the slots in `Diagnostic::arguments`; access by name follows along. One argument
  // may appear under several types: with number 100, "{number:byte} ({number:number})" reads "$64
  // (100)". A name used both as a test and as a value, such as `otherCount`, drops its whole
  // clause when it is 0.
  std::string_view format;
};

inline constexpr std::array<DiagnosticRow, 24> diagnosticTable = {{
    // Errors: the loader refuses the record.
    {DiagnosticCode::checksumMismatch, "checksum-mismatch", Severity::error,
     "The checksum field does not match the one the fields give.",
     "checksum {found:byte}, but the fields give {expected:byte}"
     "{otherCount? (with count {otherCount:byte} the fields would give {otherSum:byte}, "
     "the checksum in columns {otherFirst:number}-{otherLast:number})}"},
    {DiagnosticCode::notHex, "not-hex", Severity::error, "A field character is no hexadecimal digit.",
     "{character:character} in {field:field} is not a hexadecimal digit"
     "{inChecksum?; the fields give {expected:byte}}"
     "{otherCount? (with count {otherCount:byte} the fields would give {otherSum:byte}, "
     "the checksum in columns {otherFirst:number}-{otherLast:number})}"},
    {DiagnosticCode::cutShort, "cut-short", Severity::error, "The line ends inside the record.",
     "record cut short: it needs {needed:number} columns, the line holds {held:number}"
     "{otherCount? (with count {otherCount:byte} the fields would give {otherSum:byte}, "
     "the checksum in columns {otherFirst:number}-{otherLast:number})}"},
    {DiagnosticCode::countZero, "count-zero", Severity::error,
     "A code record's count of 0, which makes the count its own checksum.",
     "count $00 makes the count its own checksum, which never matches; a record without data bytes has count $01"},
    {DiagnosticCode::countTooLarge, "count-too-large", Severity::error,
     "A code record's count puts its checksum past column 132.",
     "count {count:byte} puts the checksum in columns {first:number}-{last:number}, past column "
     "{lineEnd:number}; the largest count is {largest:byte}"},
    {DiagnosticCode::storeExhausted, "store-exhausted", Severity::error,
     "A code record leaves PC among the 40 top store positions the loader keeps free.",
     "store exhausted: {placed?the record's bytes end at {lastByte:address} and leave PC at|PC is at} "
     "{pc:address}; the loader keeps the top {kept:number} store positions, "
     "{firstKept:address}..{storeEnd:address}, free, so PC may be at most {highest:address}"},
    {DiagnosticCode::fixupOutsideStore, "fixup-outside-store", Severity::error,
     "A fix-up reaches a position outside the store.",
     "fix-up at {at:address}..{next:address} reaches outside the store: {outside:address} is past its last "
     "position {storeEnd:address}"},
    {DiagnosticCode::procedureNumber, "procedure-number", Severity::error, "A procedure number above 99.",
     "procedure number {number:byte} ({number:number}) is above {highest:number}"},
    // Warnings: the loader goes on.
    {DiagnosticCode::lowerCaseP, "lower-case-p", Severity::warning,
     "A record type after a lower-case p: the line is passed over.",
     "'p' in lower case: not a record, passed over"},
    {DiagnosticCode::blanksBeforeType, "blanks-before-type", Severity::warning,
     "Blanks before a record: the line is passed over.",
     "blanks before the record type: not a record, passed over"},
    {DiagnosticCode::notARecordType, "not-a-record-type", Severity::warning,
     "P followed by a digit or a capital letter that names no record type.",
     "no record type P{type:letter}: passed over"},
    {DiagnosticCode::textAfterChecksum, "text-after-checksum", Severity::warning,
     "Characters after a record's checksum field, ignored.",
     "{characters:number} {characters=1?character|characters} after the checksum field ignored"},
    {DiagnosticCode::textPastColumn132, "text-past-column-132", Severity::warning,
     "Characters after a record's checksum field that reach past column 132.",
     "{characters:number} {characters=1?character|characters} after the checksum field ignored "
     "({past:number} past column {lineEnd:number})"},
    {DiagnosticCode::linesAfterEnd, "lines-after-end", Severity::warning,
     "Lines after the end record, never read (blank lines are not counted).",
     "{several?lines {first:number}..{last:number} after the end record are"
     "|line {first:number} after the end record is} never read"},
    {DiagnosticCode::textAfterCtrlZ, "text-after-ctrl-z", Severity::warning,
     "Bytes after the Ctrl-Z that ends the object file, never read.",
     "Ctrl-Z ends the object file: what follows it is never read"},
    {DiagnosticCode::procedureTwice, "procedure-twice", Severity::warning,
     "A procedure number set again: the later record wins.",
     "procedure {number:number} was set on line {earlier:number} already: this record replaces it"},
    {DiagnosticCode::fixupPastImage, "fixup-past-image", Severity::warning,
     "A fix-up beyond the end of the image file: the patch is not in it.",
     "fix-up at {at:address}..{next:address}{lowByteOnly?: its low byte lies past| lies past} the image's last "
     "position {imageLast:address}, not in the image file"
     "{fixups=1?| ({fixups:number} fix-ups of this position, the first here)}"},
    {DiagnosticCode::noEndRecord, "no-end-record", Severity::warning,
     "The object file ends without an end record.",
     "no end record (P9): the end of the file ends the object"},
    {DiagnosticCode::byteOrderMark, "byte-order-mark", Severity::warning,
     "A UTF-8 byte order mark at the start of the file: the loader passes over line 1.",
     "a UTF-8 byte order mark starts line 1: the loader passes over the line"
     "{type? and so loses its P{type:letter} record| (no record follows the mark)}; save the file without the mark"},
    {DiagnosticCode::utf16Text, "utf-16-text", Severity::warning,
     "UTF-16 text, in which the loader finds no record.",
     "UTF-16 text ({bigEndian?big-endian|little-endian}): the loader reads it byte by byte and finds no record "
     "in it; save the file as ASCII or UTF-8"},
    {DiagnosticCode::notInEncoding, "not-in-encoding", Severity::warning,
     "A character that the file's encoding cannot hold (language server only).",
     "{first:codePoint}{others? and {others:number} more {others=1?character|characters} of this line are| is} "
     "not in the file's encoding: checked as \"?\", and no fix is offered on the line"},
    // Notes.
    {DiagnosticCode::storeExhaustedLater, "store-exhausted-later", Severity::note,
     "How many later code records would not fit the store either.",
     "{records:number} later code {records=1?record (line|records (up to line} {last:number}) would not fit "
     "the store either"},
    {DiagnosticCode::moreDiagnostics, "more-diagnostics", Severity::note,
     "How many diagnostics beyond the first 10,000 of a file are not listed.",
     "{count:number} more {count=1?diagnostic|diagnostics} not listed: {errors:number} {errors=1?error|errors}, "
     "{warnings:number} {warnings=1?warning|warnings}{notes?, {notes:number} {notes=1?note|notes}}"},
    {DiagnosticCode::loaderPrints, "loader-prints", Severity::note,
     "A line the loader prints for a refused file (text report only).", "the loader prints {line:loaderLine}"},
}};

// Serves both as the number of rows and as the limit for code values. The two agree only because
// `rowsByCode` insists that the values run from 0 without gaps; code elsewhere relies on this when
// it compares a value with `codeCount` before a lookup.
inline constexpr std::size_t codeCount = diagnosticTable.size();

namespace detail {

// The row of each code, by the code's value: every value below codeCount
// has exactly one row, or the table is broken.
constexpr std::array<std::size_t, codeCount> rowsByCode() {
  std::array<std::size_t, codeCount> rows{};
  // Needed beside `rows`, whose initial 0 is also a valid row index and so cannot show that a code
  // has not been met.
  std::array<bool, codeCount> seen{};
  for (std::size_t i = 0; i < codeCount; ++i) {
    const auto value = static_cast<std::size_t>(diagnosticTable[i].code);
    // The range test comes first, so that `seen` is never indexed past its end. Since the result
    // initializes a constexpr variable, reaching the throw stops compilation. No second pass for
    // missing codes is needed: 24 rows with 24 different values below 24 must cover them all.
    if (value >= codeCount || seen[value]) throw "a code without its row, or with two";
    seen[value] = true;
    rows[value] = i;
  }
  return rows;
}

// Collects the argument names of each format while compiling. The collector asks for both branches
// of a choice, so a name or a grammar error in a rarely taken branch is found as well.
constexpr std::array<FormatArguments, codeCount> argumentsByCode() {
  std::array<FormatArguments, codeCount> arguments{};
  for (const DiagnosticRow& row : diagnosticTable) {
    const FormatArguments found = argumentsOf(row.format);
    if (!found.valid) throw "a message format breaks the grammar or names too many arguments";
    // Stored under the code's value, not the row's position, so that `argumentsOfRow` needs one
    // lookup only. The names are views into the format literals and stay valid.
    arguments[static_cast<std::size_t>(row.code)] = found;
  }
  return arguments;
}

}  // namespace detail

// Lets the table keep its reading order while lookups take constant time: count-too-large stands
// at index 4, whatever value its enumerator has.
inline constexpr std::array<std::size_t, codeCount> rowIndexOfCode = detail::rowsByCode();
// The arguments of each code's message, by the code's value.
inline constexpr std::array<FormatArguments, codeCount> argumentsOfCode = detail::argumentsByCode();

// The row of `code` (a value of this version) and its place in the table.
constexpr std::size_t rowIndex(DiagnosticCode code) { return rowIndexOfCode[static_cast<std::size_t>(code)]; }
// Does not check the range: a code that may come from outside must first be compared with
// `codeCount`, as `codeName` and `severityOf` do. The reference is to a constant table and never
// dangles.
constexpr const DiagnosticRow& rowOf(DiagnosticCode code) { return diagnosticTable[rowIndex(code)]; }
constexpr const FormatArguments& argumentsOfRow(DiagnosticCode code) {
  // Indexed by the code directly. Going through `rowIndex` here would pick another code's names
  // wherever table order and enumerator order differ.
  return argumentsOfCode[static_cast<std::size_t>(code)];
}

}  // namespace halvorn::diagnostics
