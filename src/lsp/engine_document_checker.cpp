// The document checker as the checker's engine gives it: the one list of
// diagnostics that the JSON report renders, and the records as the engine
// explains them.
#include <cstddef>
#include <memory>

#include "checker/diagnostic_list.h"
#include "checker/object_check.h"
#include "loader/byte_source.h"
#include "lsp/document_checker.h"

namespace halvorn::lsp {

namespace {

Severity severityOf(checker::Severity severity) {
  switch (severity) {
    case checker::Severity::error: return Severity::error;
    case checker::Severity::warning: return Severity::warning;
    case checker::Severity::note: return Severity::note;
  }
  return Severity::note;
}

// Feeds the checker's list, and the server's report beside it.
class ListingReport final : public checker::Report {
 public:
  ListingReport(checker::DiagnosticList& list, checker::Report& beside, std::span<const UnheldCharacters> unheld,
                bool listsUnheld)
      : list_(list), beside_(beside), unheld_(listsUnheld ? unheld : std::span<const UnheldCharacters>()) {}
  void begin(std::string_view file, std::int32_t loadAddress) override {
    list_.clear();
    // Found before the check: listed first, so that the cap counts them
    // however many more the check finds; the list sorts them into place.
    for (const UnheldCharacters& line : unheld_) {
      list_.add(checker::Warning{checker::WarningKind::notInEncoding, line.line, line.firstColumn,
                                 static_cast<std::int64_t>(line.first), line.lastColumn, line.count});
    }
    beside_.begin(file, loadAddress);
  }
  void record(const checker::RecordExplanation& record, bool afterStop) override {
    list_.add(record, afterStop);
    beside_.record(record, afterStop);
  }
  void warning(const checker::Warning& warning) override {
    list_.add(warning);
    beside_.warning(warning);
  }
  void end(const checker::FileVerdict& verdict) override { beside_.end(verdict); }

 private:
  checker::DiagnosticList& list_;
  checker::Report& beside_;
  std::span<const UnheldCharacters> unheld_;
};

class EngineDocumentChecker final : public DocumentChecker {
 public:
  explicit EngineDocumentChecker(checker::Silenced silenced)
      : checker_(silenced), listsUnheld_(!silenced[static_cast<std::size_t>(checker::Code::notInEncoding)]) {}

  void check(std::string_view document, std::int32_t loadAddress, std::span<const UnheldCharacters> unheld,
             std::vector<Diagnostic>& diagnostics, checker::Report& beside) override {
    ListingReport report(list_, beside, unheld, listsUnheld_);
    // The document stands where the loader would read standard input.
    MemorySource source(document);
    (void)checker_.check(source, checker::standardInputName, checker::standardInputName, loadAddress, report);
    // The elements and their messages' capacity are kept from change to change.
    std::size_t used = 0;
    list_.forEach([&diagnostics, &used](const checker::Diagnostic& found) {
      if (used == diagnostics.size()) diagnostics.emplace_back();
      Diagnostic& diagnostic = diagnostics[used++];
      diagnostic.line = found.line;
      diagnostic.column = found.column;
      diagnostic.endColumn = found.endColumn;
      diagnostic.severity = severityOf(found.severity());
      diagnostic.code = found.name();
      diagnostic.message.assign(found.message);
      // Only the refused record has errors before the stop.
      if (found.afterStop) {
        diagnostic.message += " (after the loader stops)";
      } else if (found.severity() == checker::Severity::error) {
        diagnostic.message += "; the loader stops at this line";
      }
    });
    diagnostics.resize(used);
  }

 private:
  checker::ObjectChecker checker_;
  checker::DiagnosticList list_;
  bool listsUnheld_;
};

}  // namespace

std::unique_ptr<DocumentChecker> makeDocumentChecker(checker::Silenced silenced) {
  return std::make_unique<EngineDocumentChecker>(silenced);
}

}  // namespace halvorn::lsp
