/*
 * Collects one file's diagnostics up to a cap and counts by severity what the cap turns away. Both
 * ways of listing, all at once or as the file is read, go through the same sort and the same
 * closing note.
 */
#include "checker/diagnostic_list.h"

#include <algorithm>

namespace halvorn::checker {

void DiagnosticList::clear() {
  kept_.clear();
  // Back to 0 with kept_, since sortRest starts its sort at this offset.
  visited_ = 0;
  cap_ = {};
  leftOutBySeverity_ = {};
}

void DiagnosticList::add(const RecordExplanation& record, bool afterStop) {
  for (Diagnostic fault : record.faultList()) {
    fault.afterStop = afterStop;
    keep(fault);
  }
}

void DiagnosticList::add(const Diagnostic& diagnostic) { keep(diagnostic); }

void DiagnosticList::keep(const Diagnostic& diagnostic) {
  if (cap_.admits(diagnostic.line)) {
    // Once: the capacity stays from file to file.
    if (kept_.capacity() == 0) kept_.reserve(limit);
    kept_.push_back(diagnostic);
  } else {
    ++leftOutBySeverity_[static_cast<std::size_t>(diagnostic.severity())];
  }
}

// Starting at visited_ leaves alone what forEachNew has already handed out; the stable sort keeps
// diagnostics of one line in the order found.
void DiagnosticList::sortRest() {
  // The warnings found only at the end (fix-ups past the image, the store
  // note) belong to earlier lines.
  std::stable_sort(kept_.begin() + static_cast<std::ptrdiff_t>(visited_), kept_.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
}

Diagnostic DiagnosticList::leftOutNote() const {
  using diagnostics::arg;
  return diagnostics::makeDiagnostic<DiagnosticCode::moreDiagnostics>(
      {cap_.firstLineLeftOut()}, arg<"count">(cap_.leftOut()),
      arg<"errors">(leftOutBySeverity_[static_cast<std::size_t>(Severity::error)]),
      arg<"warnings">(leftOutBySeverity_[static_cast<std::size_t>(Severity::warning)]),
      arg<"notes">(leftOutBySeverity_[static_cast<std::size_t>(Severity::note)]));
}

}  // namespace halvorn::checker
