// What the server publishes and answers of a document: the checker's
// diagnostics, each at its line and byte columns, and its explanation of
// every record. The server knows the checker only through this interface.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "checker/silenced.h"
#include "checker/report.h"
#include "lsp/file_encoding.h"

namespace halvorn::lsp {

// The checker's one value: its line and byte columns, its code and arguments.
using checker::Diagnostic;

class DocumentChecker {
 public:
  virtual ~DocumentChecker() = default;
  // Checks `document` (an object file's bytes) loaded at `loadAddress`
  // (0..65535), once: its diagnostics, in line order, into `diagnostics` (the
  // checker's one list), and every record and warning, as the checker
  // explains them, to `report`. `unheld`: the lines whose characters the
  // file's encoding cannot hold, each a not-in-encoding warning of the list
  // in its line's place.
  virtual void check(std::string_view document, std::int32_t loadAddress, std::span<const UnheldCharacters> unheld,
                     std::vector<Diagnostic>& diagnostics, checker::Report& report) = 0;
};

// The checker of this program; `silenced`: the warnings it never gives.
std::unique_ptr<DocumentChecker> makeDocumentChecker(checker::Silenced silenced = {});

}  // namespace halvorn::lsp
