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

#include "checker/diagnostic_names.h"
#include "checker/report.h"
#include "lsp/file_encoding.h"

namespace halvorn::lsp {

enum class Severity : std::uint8_t { error, warning, note };

struct Diagnostic {
  std::int32_t line = 0;       // from 1
  std::int32_t column = 0;     // the first byte of the field, from 1; 0 where the fault has no column
  std::int32_t endColumn = 0;  // the field's last byte; 0 where it has no column
  Severity severity = Severity::error;
  std::string_view code;  // the diagnostic's stable name
  std::string message;    // any bytes: the writer keeps them valid UTF-8
};

class DocumentChecker {
 public:
  virtual ~DocumentChecker() = default;
  // Checks `document` (an object file's bytes) loaded at `loadAddress`
  // (0..65535), once: its diagnostics, in line order, into `diagnostics` (the
  // checker's one list, the message of the line the loader refuses saying
  // that it stops there and those after it that they are after the stop),
  // and every record and warning, as the checker explains them, to `report`.
  // `unheld`: the lines whose characters the file's encoding cannot hold,
  // each a diagnostic of the list in its line's place.
  virtual void check(std::string_view document, std::int32_t loadAddress, std::span<const UnheldCharacters> unheld,
                     std::vector<Diagnostic>& diagnostics, checker::Report& report) = 0;
};

// The checker of this program; `silenced`: the warnings it never gives.
std::unique_ptr<DocumentChecker> makeDocumentChecker(checker::Silenced silenced = {});

}  // namespace halvorn::lsp
