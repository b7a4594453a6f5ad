// The documents the client has open, by URI, with the text it last sent and
// what its check keeps until the next change.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "lsp/document_records.h"
#include "lsp/line_index.h"

namespace halvorn::lsp {

struct Document {
  std::string text;  // the UTF-8 bytes the client sent
  std::int64_t version = 0;
  // Of `text` at the server's load address, from its last check.
  LineIndex lines;
  DocumentRecords records;
};

class DocumentStore {
 public:
  using Documents = std::map<std::string, Document, std::less<>>;

  // The document of `uri`, opened anew (an open one is replaced).
  Document& open(const std::string& uri);
  // The open document of `uri`, or null.
  Document* find(std::string_view uri);
  // False when `uri` was not open.
  bool close(std::string_view uri);
  Documents& all() { return documents_; }

 private:
  Documents documents_;
};

}  // namespace halvorn::lsp
