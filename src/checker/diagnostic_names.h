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

enum class Severity : std::uint8_t { ERROR, WARNING, NOTE };

enum class Code : std::uint8_t {
  CHECKSUMMISMATCH,
  NOTHEX,
  CUTSHORT,
  COUNTZERO,
  COUNTTOOLARGE,
  STOREEXHAUSTED,
  FIXUPOUTSIDESTORE,
  PROCEDURENUMBER,
  LOWERCASEP,
  BLANKSBEFORETYPE,
  NOTARECORDTYPE,
  TEXTAFTERCHECKSUM,
  TEXTPASTCOLUMN132,
  LINESAFTEREND,
  TEXTAFTERCTRLZ,
  PROCEDURETWICE,
  FIXUPPASTIMAGE,
  NOENDRECORD,
  BYTEORDERMARK,
  UTF16TEXT,
  STOREEXHAUSTEDLATER,
  MOREDIAGNOSTICS,
  LOADERPRINTS,
};

struct DiagnosticName {
  Code code;
  std::string_view name;
  Severity severity;
  std::string_view description;  // one line, as the manual page gives it; SARIF's rule text
};

inline constexpr std::array<DiagnosticName, 23> DIAGNOSTICNAMES = {{
    {Code::CHECKSUMMISMATCH, "checksum-mismatch", Severity::ERROR,
     "The checksum field does not match the one the fields give."},
    {Code::NOTHEX, "not-hex", Severity::ERROR,
     "A field character is no hexadecimal digit."},
    {Code::CUTSHORT, "cut-short", Severity::ERROR,
     "The line ends inside the record."},
    {Code::COUNTZERO, "count-zero", Severity::ERROR,
     "A code record's count of 0, which makes the count its own checksum."},
    {Code::COUNTTOOLARGE, "count-too-large", Severity::ERROR,
     "A code record's count puts its checksum past column 132."},
    {Code::STOREEXHAUSTED, "store-exhausted", Severity::ERROR,
     "A code record leaves PC among the 40 top store positions the loader keeps free."},
    {Code::FIXUPOUTSIDESTORE, "fixup-outside-store", Severity::ERROR,
     "A fix-up reaches a position outside the store."},
    {Code::PROCEDURENUMBER, "procedure-number", Severity::ERROR,
     "A procedure number above 99."},
    {Code::LOWERCASEP, "lower-case-p", Severity::WARNING,
     "A record type after a lower-case p: the line is passed over."},
    {Code::BLANKSBEFORETYPE, "blanks-before-type", Severity::WARNING,
     "Blanks before a record: the line is passed over."},
    {Code::NOTARECORDTYPE, "not-a-record-type", Severity::WARNING,
     "P followed by a digit or a capital letter that names no record type."},
    {Code::TEXTAFTERCHECKSUM, "text-after-checksum", Severity::WARNING,
     "Characters after a record's checksum field, ignored."},
    {Code::TEXTPASTCOLUMN132, "text-past-column-132", Severity::WARNING,
     "Characters after a record's checksum field that reach past column 132."},
    {Code::LINESAFTEREND, "lines-after-end", Severity::WARNING,
     "Lines after the end record, never read (blank lines are not counted)."},
    {Code::TEXTAFTERCTRLZ, "text-after-ctrl-z", Severity::WARNING,
     "Bytes after the Ctrl-Z that ends the object file, never read."},
    {Code::PROCEDURETWICE, "procedure-twice", Severity::WARNING,
     "A procedure number set again: the later record wins."},
    {Code::FIXUPPASTIMAGE, "fixup-past-image", Severity::WARNING,
     "A fix-up beyond the end of the image file: the patch is not in it."},
    {Code::NOENDRECORD, "no-end-record", Severity::WARNING,
     "The object file ends without an end record."},
    {Code::BYTEORDERMARK, "byte-order-mark", Severity::WARNING,
     "A UTF-8 byte order mark at the start of the file: the loader passes over line 1."},
    {Code::UTF16TEXT, "utf-16-text", Severity::WARNING,
     "UTF-16 text, in which the loader finds no record."},
    {Code::STOREEXHAUSTEDLATER, "store-exhausted-later", Severity::NOTE,
     "How many later code records would not fit the store either."},
    {Code::MOREDIAGNOSTICS, "more-diagnostics", Severity::NOTE,
     "How many diagnostics beyond the first 10,000 of a file are not listed."},
    {Code::LOADERPRINTS, "loader-prints", Severity::NOTE,
     "A line the loader prints for a refused file (text report only)."},
}};

// Codes silenced by --no-warn and --no-warnings, one bit per code.
using Silenced = std::bitset<DIAGNOSTICNAMES.size()>;

constexpr const DiagnosticName& diagnosticName(Code code) { return DIAGNOSTICNAMES[static_cast<std::size_t>(code)]; }
// The code named `name`, if this version knows it.
std::optional<Code> codeNamed(std::string_view name);
// The code of a record's fault, and of a warning or note.
Code codeOf(const Fault& fault);
Code codeOf(const Warning& warning);
// "error", "warning", "note".
std::string_view severityWord(Severity severity);

}  // namespace halvorn::checker
