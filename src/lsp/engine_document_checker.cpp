// The document checker as the checker's engine gives it today: the error
// of the record that the loader refuses, and every warning. The checker's
// own list of diagnostics replaces this file.
#include <algorithm>
#include <cstddef>
#include <memory>

#include "checker/diagnostic_names.h"
#include "checker/message_text.h"
#include "checker/object_check.h"
#include "checker/report.h"
#include "lsp/document_checker.h"
#include "lsp/document_platform.h"

namespace halvorn::lsp {

namespace {

using checker::WarningKind;

// Past this many, one note counts the warnings left out, so that a
// document of many faulty lines stays a message of bounded size.
constexpr std::size_t MAXWARNINGS = 10000;

Severity severityOf(checker::Code code) {
  switch (checker::diagnosticName(code).severity) {
    case checker::Severity::ERROR: return Severity::ERROR;
    case checker::Severity::WARNING: return Severity::WARNING;
    case checker::Severity::NOTE: return Severity::NOTE;
  }
  return Severity::NOTE;
}

class CollectingReport final : public checker::Report {
 public:
  explicit CollectingReport(std::vector<Diagnostic>& diagnostics) : diagnostics_(diagnostics) {}

  void begin(std::string_view, std::int32_t) override { diagnostics_.clear(); }

  // Only the record the loader refuses has faults: it stops there.
  void record(const checker::RecordExplanation& record, bool afterStop) override {
    for (const checker::Fault& fault : record.faultList()) {
      Diagnostic& found = add(record.line, fault.column, fault.endColumn, checker::codeOf(fault));
      checker::appendFaultText(found.message, fault);
      if (!afterStop) found.message += "; the loader stops at this line";
    }
  }

  void warning(const checker::Warning& warning) override {
    if (warnings_ == MAXWARNINGS) {
      if (leftOut_++ == 0) firstLineLeftOut_ = warning.line;
      return;
    }
    ++warnings_;
    Diagnostic& found =
        add(warning.line, warning.column, checker::warningEndColumn(warning), checker::codeOf(warning));
    checker::appendWarningText(found.message, warning);
  }

  void end(const checker::FileVerdict&) override {
    if (leftOut_ > 0) {
      const checker::Warning more{WarningKind::MOREWARNINGS, firstLineLeftOut_, 0, leftOut_};
      Diagnostic& found = add(more.line, 0, 0, checker::codeOf(more));
      checker::appendWarningText(found.message, more);
    }
    // The warnings on unread lines and on fix-ups come when the file ends.
    std::stable_sort(diagnostics_.begin(), diagnostics_.end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  }

 private:
  Diagnostic& add(std::int32_t line, std::int32_t column, std::int32_t endColumn, checker::Code code) {
    Diagnostic& found = diagnostics_.emplace_back();
    found.line = line;
    found.column = column;
    found.endColumn = column > 0 ? endColumn : 0;
    found.severity = severityOf(code);
    found.code.assign(checker::diagnosticName(code).name);
    return found;
  }

  std::vector<Diagnostic>& diagnostics_;
  std::size_t warnings_ = 0;
  std::int64_t leftOut_ = 0;
  std::int32_t firstLineLeftOut_ = 0;
};

class EngineDocumentChecker final : public DocumentChecker {
 public:
  void check(std::string_view document, std::int32_t loadAddress, std::vector<Diagnostic>& diagnostics) override {
    world_.serve(document);
    CollectingReport report(diagnostics);
    (void)checker_.check(std::string(checker::STANDARDINPUT), loadAddress, report);
  }

 private:
  DocumentPlatform world_;
  checker::ObjectChecker checker_{world_};
};

}  // namespace

std::unique_ptr<DocumentChecker> makeDocumentChecker() { return std::make_unique<EngineDocumentChecker>(); }

}  // namespace halvorn::lsp
