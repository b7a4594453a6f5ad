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

// Feeds the checker's list, and the server's report beside it.
class ListingReport final : public checker::Report {
 public:
  ListingReport(checker::DiagnosticList& list, checker::Report& beside) : list_(list), beside_(beside) {}
  void begin(std::string_view file, std::int32_t loadAddress) override {
    list_.clear();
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
};

class EngineDocumentChecker final : public DocumentChecker {
 public:
  explicit EngineDocumentChecker(checker::Silenced silenced) : checker_(silenced) {}

  void check(std::string_view document, std::int32_t loadAddress, std::vector<Diagnostic>& diagnostics,
             checker::Report& beside) override {
    ListingReport report(list_, beside);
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
};

}  // namespace

std::unique_ptr<DocumentChecker> makeDocumentChecker(checker::Silenced silenced) {
  return std::make_unique<EngineDocumentChecker>(silenced);
}

}  // namespace halvorn::lsp
