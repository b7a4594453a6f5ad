// The documents the client has open, by URI, with the text it last sent and
// what its check keeps until the next change.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/document_records.h"
#include "lsp/file_encoding.h"
#include "lsp/line_index.h"

namespace halvorn::lsp {

struct Document {
  std::string text;  // the UTF-8 text the client sent
  std::int64_t version = 0;

  // From the last check of `text`, at the server's load address and file
  // encoding, kept until the next change:
  FileEncoding encoding = FileEncoding::utf8;  // the one the text was checked in
  // The text as the file's bytes in that encoding; empty for UTF-8, whose
  // bytes are the text's own.
  std::string bytes;
  // The lines holding characters that the encoding cannot hold, in order.
  std::vector<UnheldCharacters> unheld;
  LineIndex lines;  // of `text`
  DocumentRecords records;
  // The records whose wrong checksum a fix may mend: those on no line of `unheld`.
  std::int64_t mendable = 0;

  // The bytes the loader would read: what the check read.
  std::string_view checkedBytes() const { return encoding == FileEncoding::utf8 ? std::string_view(text) : bytes; }
  ColumnUnit columns() const { return columnUnitOf(encoding); }
  // False for a line holding a character that the encoding cannot hold:
  // what the file will hold there is the editor's choice, so no fix is
  // offered on it.
  bool fixable(std::int32_t line) const;
  // Sets `mendable` from the records and `unheld`.
  void countMendable();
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
