// The public header's names of codes and severities, from the one table.
#include "diagnostics/diagnostic_table.h"

namespace halvorn {

// A note leaves the switch and shares the final return with values outside the enumeration.
std::string_view severityName(Severity severity) {
  switch (severity) {
    case Severity::error: return "error";
    case Severity::warning: return "warning";
    case Severity::note: break;
  }
  return "note";
}

std::string_view codeName(DiagnosticCode code) {
  // `rowOf` does not check its index, so an unknown code is stopped here and gets an empty name.
  const auto value = static_cast<std::size_t>(code);
  return value < diagnostics::codeCount ? diagnostics::rowOf(code).name : std::string_view();
}

// An exact, case-sensitive search in table order.
std::optional<DiagnosticCode> codeNamed(std::string_view name) {
  for (const diagnostics::DiagnosticRow& row : diagnostics::diagnosticTable) {
    if (row.name == name) return row.code;
  }
  return std::nullopt;
}

Severity severityOf(DiagnosticCode code) {
  // An unknown code counts as a note, the mildest severity.
  const auto value = static_cast<std::size_t>(code);
  return value < diagnostics::codeCount ? diagnostics::rowOf(code).severity : Severity::note;
}

}  // namespace halvorn
