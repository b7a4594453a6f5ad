#include "lsp/document_store.h"

namespace halvorn::lsp {

Document& DocumentStore::open(const std::string& uri) {
  Document& document = documents_[uri];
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
