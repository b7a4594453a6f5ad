// The stable name of every error, warning and note the checker gives: the
// one table, in the order of the manual page. A name is a promise kept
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
  STOREEXHAUSTEDLATER,
  MOREDIAGNOSTICS,
  LOADERPRINTS,
};

struct DiagnosticName {
  Code code;
  std::string_view name;
  Severity severity;
};

inline constexpr std::array<DiagnosticName, 21> DIAGNOSTICNAMES = {{
    {Code::CHECKSUMMISMATCH, "checksum-mismatch", Severity::ERROR},
    {Code::NOTHEX, "not-hex", Severity::ERROR},
    {Code::CUTSHORT, "cut-short", Severity::ERROR},
    {Code::COUNTZERO, "count-zero", Severity::ERROR},
    {Code::COUNTTOOLARGE, "count-too-large", Severity::ERROR},
    {Code::STOREEXHAUSTED, "store-exhausted", Severity::ERROR},
    {Code::FIXUPOUTSIDESTORE, "fixup-outside-store", Severity::ERROR},
    {Code::PROCEDURENUMBER, "procedure-number", Severity::ERROR},
    {Code::LOWERCASEP, "lower-case-p", Severity::WARNING},
    {Code::BLANKSBEFORETYPE, "blanks-before-type", Severity::WARNING},
    {Code::NOTARECORDTYPE, "not-a-record-type", Severity::WARNING},
    {Code::TEXTAFTERCHECKSUM, "text-after-checksum", Severity::WARNING},
    {Code::TEXTPASTCOLUMN132, "text-past-column-132", Severity::WARNING},
    {Code::LINESAFTEREND, "lines-after-end", Severity::WARNING},
    {Code::TEXTAFTERCTRLZ, "text-after-ctrl-z", Severity::WARNING},
    {Code::PROCEDURETWICE, "procedure-twice", Severity::WARNING},
    {Code::FIXUPPASTIMAGE, "fixup-past-image", Severity::WARNING},
    {Code::NOENDRECORD, "no-end-record", Severity::WARNING},
    {Code::STOREEXHAUSTEDLATER, "store-exhausted-later", Severity::NOTE},
    {Code::MOREDIAGNOSTICS, "more-diagnostics", Severity::NOTE},
    {Code::LOADERPRINTS, "loader-prints", Severity::NOTE},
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
