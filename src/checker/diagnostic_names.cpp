/*
 * Translates between the checker's fault and warning kinds, the stable codes and their printed
 * names. The name table lives in the header; here the build checks its order, and the lookups go
 * by name or by kind.
 */
#include "checker/diagnostic_names.h"

namespace halvorn::checker {

namespace {

// The table is indexed by code: each row must stand at its code's place.
constexpr bool inCodeOrder() {
  // With the rows of notHex (1) and cutShort (2) swapped, i = 1 would meet code 2 and the check
  // would fail.
  for (std::size_t i = 0; i < diagnosticNames.size(); ++i) {
    if (static_cast<std::size_t>(diagnosticNames[i].code) != i) return false;
  }
  return true;
}
// A new code needs its row at the same place, or the build stops here; diagnosticName would
// otherwise return another code's row.
static_assert(inCodeOrder());

}  // namespace

// The match is exact, letter case included; an unknown or empty name gives nullopt.
std::optional<Code> codeNamed(std::string_view name) {
  for (const DiagnosticName& entry : diagnosticNames) {
    if (entry.name == name) return entry.code;
  }
  return std::nullopt;
}

Code codeOf(const Fault& fault) {
  switch (fault.kind) {
    case FaultKind::notHex: return Code::notHex;
    case FaultKind::cutShort: return Code::cutShort;
    case FaultKind::countZero: return Code::countZero;
    case FaultKind::countTooLarge: return Code::countTooLarge;
    case FaultKind::checksumMismatch: return Code::checksumMismatch;
    case FaultKind::outsideStore: return Code::fixupOutsideStore;
    case FaultKind::procedureTooHigh: return Code::procedureNumber;
    case FaultKind::storeExhausted: return Code::storeExhausted;
  }
  return Code::checksumMismatch;
}

Code codeOf(const Warning& warning) {
  switch (warning.kind) {
    case WarningKind::lowerCaseP: return Code::lowerCaseP;
    case WarningKind::blanksBeforeType: return Code::blanksBeforeType;
    case WarningKind::unknownType: return Code::notARecordType;
    // One kind splits into two codes: extra above 0 means the text reaches past column 132.
    case WarningKind::textAfterRecord: return warning.extra > 0 ? Code::textPastColumn132 : Code::textAfterChecksum;
    case WarningKind::linesAfterEnd: return Code::linesAfterEnd;
    case WarningKind::textAfterCtrlZ: return Code::textAfterCtrlZ;
    case WarningKind::procedureTwice: return Code::procedureTwice;
    case WarningKind::fixupPastImage: return Code::fixupPastImage;
    case WarningKind::noEndRecord: return Code::noEndRecord;
    case WarningKind::byteOrderMark: return Code::byteOrderMark;
    case WarningKind::utf16Text: return Code::utf16Text;
    case WarningKind::storeExhaustedLater: return Code::storeExhaustedLater;
    case WarningKind::notInEncoding: return Code::notInEncoding;
    case WarningKind::moreWarnings: return Code::moreDiagnostics;
  }
  return Code::moreDiagnostics;
}

std::string_view severityWord(Severity severity) {
  switch (severity) {
    case Severity::error: return "error";
    case Severity::warning: return "warning";
    case Severity::note: return "note";
  }
  return "note";
}

}  // namespace halvorn::checker
