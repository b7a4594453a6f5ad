// The checker's diagnostics by code and severity: the one enumeration that
// the library's callers and the checker itself share, with the stable name
// of each code ("checksum-mismatch"), as every report gives it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace halvorn {

enum class Severity : std::uint8_t {
  error,
  warning,
  note,
  // The names of 1.0, kept for its callers. <windows.h> defines ERROR as a
  // macro (unless NOGDI), which no enumerator survives: that one is only
  // where the macro is not.
#ifndef ERROR
  ERROR [[deprecated("use Severity::error")]] = error,
#endif
  WARNING [[deprecated("use Severity::warning")]] = warning,
  NOTE [[deprecated("use Severity::note")]] = note,
};

// Every error, warning and note the checker gives. A value stands for its
// code in every version: new codes are only ever appended, and no code is
// renumbered, removed or given to another meaning.
enum class DiagnosticCode : std::uint16_t {
  checksumMismatch = 0,
  notHex = 1,
  cutShort = 2,
  countZero = 3,
  countTooLarge = 4,
  storeExhausted = 5,
  fixupOutsideStore = 6,
  procedureNumber = 7,
  lowerCaseP = 8,
  blanksBeforeType = 9,
  notARecordType = 10,
  textAfterChecksum = 11,
  textPastColumn132 = 12,
  linesAfterEnd = 13,
  textAfterCtrlZ = 14,
  procedureTwice = 15,
  fixupPastImage = 16,
  noEndRecord = 17,
  byteOrderMark = 18,
  utf16Text = 19,
  storeExhaustedLater = 20,
  moreDiagnostics = 21,
  loaderPrints = 22,
  notInEncoding = 23,
};

// "error", "warning", "note".
[[nodiscard]] std::string_view severityName(Severity severity);
// The code's stable name, such as "checksum-mismatch"; "" for a value that
// names no code of this version.
[[nodiscard]] std::string_view codeName(DiagnosticCode code);
// The code named `name`, if this version knows it.
[[nodiscard]] std::optional<DiagnosticCode> codeNamed(std::string_view name);
// The severity that a diagnostic of `code` always has.
[[nodiscard]] Severity severityOf(DiagnosticCode code);

}  // namespace halvorn
