// The document checker as the checker's engine gives it: the one list of
// diagnostics that the JSON report renders, and the records as the engine
// explains them.
#include <cstddef>
#include <memory>

#include "checker/diagnostic_list.h"
#include "checker/object_check.h"
#include "diagnostics/diagnostic.h"
#include "loader/byte_source.h"
#include "lsp/document_checker.h"

namespace halvorn::lsp {

namespace {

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
    using diagnostics::arg;
    for (const UnheldCharacters& line : unheld_) {
      list_.add(diagnostics::makeDiagnostic<DiagnosticCode::notInEncoding>(
          {line.line, line.firstColumn, line.lastColumn}, arg<"first">(line.first), arg<"others">(line.count - 1)));
    }
    beside_.begin(file, loadAddress);
  }
  void record(const checker::RecordExplanation& record, bool afterStop) override {
    list_.add(record, afterStop);
    beside_.record(record, afterStop);
  }
  void warning(const checker::Diagnostic& warning) override {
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
      : checker_(silenced), listsUnheld_(!silenced[static_cast<std::size_t>(DiagnosticCode::notInEncoding)]) {}

  void check(std::string_view document, std::int32_t loadAddress, std::span<const UnheldCharacters> unheld,
             std::vector<Diagnostic>& diagnostics, checker::Report& beside) override {
    ListingReport report(list_, beside, unheld, listsUnheld_);
    // The document stands where the loader would read standard input.
    MemorySource source(document);
    (void)checker_.check(source, checker::standardInputName, checker::standardInputName, loadAddress, report);
    // The capacity is kept from change to change.
    diagnostics.clear();
    list_.forEach([&diagnostics](const checker::Diagnostic& found) { diagnostics.push_back(found); });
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
