#include "checker/diagnostic_list.h"

#include <algorithm>

#include "checker/message_text.h"

namespace halvorn::checker {

void DiagnosticList::clear() {
  kept_.clear();
  cap_ = {};
}

void DiagnosticList::add(const RecordExplanation& record, bool afterStop) {
  for (const Fault& fault : record.faultList()) keep({record.line, afterStop, true, fault, {}});
}

void DiagnosticList::add(const Warning& warning) { keep({warning.line, warning.afterStop, false, {}, warning}); }

void DiagnosticList::keep(const Kept& kept) {
  if (cap_.admits(kept.line)) kept_.push_back(kept);
}

void DiagnosticList::sort() {
  // The warnings found only at the end (fix-ups past the image, the store
  // note) belong to earlier lines.
  std::stable_sort(kept_.begin(), kept_.end(), [](const Kept& a, const Kept& b) { return a.line < b.line; });
}

Diagnostic DiagnosticList::word(const Kept& kept) {
  message_.clear();
  Diagnostic diagnostic;
  diagnostic.line = kept.line;
  diagnostic.afterStop = kept.afterStop;
  if (kept.isFault) {
    diagnostic.code = codeOf(kept.fault);
    diagnostic.column = kept.fault.column;
    diagnostic.endColumn = kept.fault.column > 0 ? kept.fault.endColumn : 0;
    appendFaultText(message_, kept.fault);
  } else {
    diagnostic.code = codeOf(kept.warning);
    diagnostic.column = kept.warning.column;
    diagnostic.endColumn = kept.warning.column > 0 ? warningEndColumn(kept.warning) : 0;
    appendWarningText(message_, kept.warning);
  }
  diagnostic.message = message_;
  return diagnostic;
}

}  // namespace halvorn::checker
