#include "checker/diagnostic_names.h"

namespace halvorn::checker {

namespace {

// The table is indexed by code: each row must stand at its code's place.
constexpr bool inCodeOrder() {
  for (std::size_t i = 0; i < DIAGNOSTICNAMES.size(); ++i) {
    if (static_cast<std::size_t>(DIAGNOSTICNAMES[i].code) != i) return false;
  }
  return true;
}
static_assert(inCodeOrder());

}  // namespace

std::optional<Code> codeNamed(std::string_view name) {
  for (const DiagnosticName& entry : DIAGNOSTICNAMES) {
    if (entry.name == name) return entry.code;
  }
  return std::nullopt;
}

Code codeOf(const Fault& fault) {
  switch (fault.kind) {
    case FaultKind::NOTHEX: return Code::NOTHEX;
    case FaultKind::CUTSHORT: return Code::CUTSHORT;
    case FaultKind::COUNTZERO: return Code::COUNTZERO;
    case FaultKind::COUNTTOOLARGE: return Code::COUNTTOOLARGE;
    case FaultKind::CHECKSUMMISMATCH: return Code::CHECKSUMMISMATCH;
    case FaultKind::OUTSIDESTORE: return Code::FIXUPOUTSIDESTORE;
    case FaultKind::PROCEDURETOOHIGH: return Code::PROCEDURENUMBER;
    case FaultKind::STOREEXHAUSTED: return Code::STOREEXHAUSTED;
  }
  return Code::CHECKSUMMISMATCH;
}

Code codeOf(const Warning& warning) {
  switch (warning.kind) {
    case WarningKind::LOWERCASEP: return Code::LOWERCASEP;
    case WarningKind::BLANKSBEFORETYPE: return Code::BLANKSBEFORETYPE;
    case WarningKind::UNKNOWNTYPE: return Code::NOTARECORDTYPE;
    case WarningKind::TEXTAFTERRECORD: return warning.extra > 0 ? Code::TEXTPASTCOLUMN132 : Code::TEXTAFTERCHECKSUM;
    case WarningKind::LINESAFTEREND: return Code::LINESAFTEREND;
    case WarningKind::TEXTAFTERCTRLZ: return Code::TEXTAFTERCTRLZ;
    case WarningKind::PROCEDURETWICE: return Code::PROCEDURETWICE;
    case WarningKind::FIXUPPASTIMAGE: return Code::FIXUPPASTIMAGE;
    case WarningKind::NOENDRECORD: return Code::NOENDRECORD;
    case WarningKind::BYTEORDERMARK: return Code::BYTEORDERMARK;
    case WarningKind::UTF16TEXT: return Code::UTF16TEXT;
    case WarningKind::STOREEXHAUSTEDLATER: return Code::STOREEXHAUSTEDLATER;
    case WarningKind::MOREWARNINGS: return Code::MOREDIAGNOSTICS;
  }
  return Code::MOREDIAGNOSTICS;
}

std::string_view severityWord(Severity severity) {
  switch (severity) {
    case Severity::ERROR: return "error";
    case Severity::WARNING: return "warning";
    case Severity::NOTE: return "note";
  }
  return "note";
}

}  // namespace halvorn::checker
