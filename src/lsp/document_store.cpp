/*
 * Keeps the open documents in a map by URI and works out which of a document's wrong checksums a
 * fix may mend.
 */
#include "lsp/document_store.h"

#include <algorithm>

namespace halvorn::lsp {

bool Document::fixable(std::int32_t line) const {
  // The binary search needs `unheld` sorted by line, as encodeText leaves it.
  const auto found = std::lower_bound(unheld.begin(), unheld.end(), line,
                                      [](const UnheldCharacters& held, std::int32_t wanted) { return held.line < wanted; });
  return found == unheld.end() || found->line != line;
}

void Document::countMendable() {
  // Counts down from every mismatch: five, with two on lines in `unheld`, leave three.
  mendable = records.mismatches();
  if (unheld.empty() || mendable == 0) return;
  for (const PackedRecord& record : records.all()) {
    if (record.mismatchColumn != 0 && !fixable(record.line)) --mendable;
  }
}

Document& DocumentStore::open(const std::string& uri) {
  Document& document = documents_[uri];
  // Drops all that an earlier opening kept.
  document = Document{};
  return document;
}

Document* DocumentStore::find(std::string_view uri) {
  const auto found = documents_.find(uri);
  return found == documents_.end() ? nullptr : &found->second;
}

bool DocumentStore::close(std::string_view uri) {
  const auto found = documents_.find(uri);
  if (found == documents_.end()) return false;
  documents_.erase(found);
  return true;
}

}  // namespace halvorn::lsp
