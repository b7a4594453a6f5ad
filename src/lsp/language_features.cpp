// The requests on an open document, each answered from the checker's
// explanation of its records: hover (what the text report's --records says
// of the record under the cursor, with its checksums), code actions (the
// checksum the fields give, on one record or every one) and the document's
// symbols (its procedure entries and its end record). Each reads what the
// document's last check kept; every list stops at the checker's one cap.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "checker/json_text.h"
#include "checker/list_cap.h"
#include "checker/message_text.h"
#include "diagnostics/diagnostic_message.h"
#include "format/record_layout.h"
#include "lsp/json_members.h"
#include "lsp/language_server.h"
#include "lsp/outgoing_message.h"
#include "lsp/range_text.h"

namespace halvorn::lsp {

namespace {

using Json = nlohmann::json;

constexpr std::string_view quickFix = "quickfix";
constexpr std::string_view fixAll = "source.fixAll";
constexpr int functionSymbol = 12;  // SymbolKind.Function: a procedure entry
constexpr int eventSymbol = 24;     // SymbolKind.Event: the end of the object
constexpr int nullSymbol = 21;      // SymbolKind.Null: no symbol, the count of those left out

void appendHexByte(std::string& out, std::int64_t value) {
  constexpr char hexDigits[] = "0123456789ABCDEF";
  out += hexDigits[(value >> 4) & 0xF];
  out += hexDigits[value & 0xF];
}

std::string hexByte(std::int64_t value) {
  std::string digits;
  appendHexByte(digits, value);
  return digits;
}

// A symbol's kind, and its line as both its range and its selection range;
// the symbol's object closed.
void appendSymbolPlace(std::string& out, int kind, const LineIndex& lines, std::int32_t number,
                       PositionEncoding encoding) {
  out += ",\"kind\":";
  out += std::to_string(kind);
  const std::string_view line = lines.line(number);
  out += ",\"range\":";
  appendLineRange(out, number, line, encoding);
  out += ",\"selectionRange\":";
  appendLineRange(out, number, line, encoding);
  out += '}';
}

// The record's explanation, then its checksums.
void appendHoverText(std::string& out, const checker::RecordExplanation& record, bool afterStop) {
  checker::appendRecordSummary(out, record);
  if (record.checksumExpected >= 0) {
    if (record.checksumFound < 0) {
      out += "\nchecksum not hexadecimal; the fields give $";
    } else {
      out += "\nchecksum $";
      appendHexByte(out, record.checksumFound);
      out += record.checksumFound == record.checksumExpected ? ", as the fields give $" : ", but the fields give $";
    }
    appendHexByte(out, record.checksumExpected);
  }
  if (afterStop) out += "\nafter the loader stops: read as if the refused line had been right";
}

// The procedure's name without the blanks that fill its field.
std::string_view entryName(const checker::RecordExplanation& record) {
  std::string_view name(record.entryName.data(), record.entryName.size());
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.remove_suffix(1);
  return name;
}

// True when the client's `only` list, if any, asks for actions of `kind`.
bool asked(const Json* only, std::string_view kind) {
  if (only == nullptr || !only->is_array()) return true;
  for (const Json& wanted : *only) {
    if (!wanted.is_string()) continue;
    const std::string& prefix = wanted.get_ref<const std::string&>();
    if (kind == prefix || (kind.starts_with(prefix) && kind.size() > prefix.size() && kind[prefix.size()] == '.')) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool LanguageServer::findRequested(const IncomingMessage& message, const Document*& document) {
  const std::string* uri = stringMember(objectMember(message.params, "textDocument"), "uri");
  if (uri == nullptr) {
    fail(message.id, ErrorCode::invalidParams, "the request needs a textDocument with a uri");
    return false;
  }
  requestedUri_ = *uri;
  document = documents_.find(*uri);
  return true;
}

void LanguageServer::hover(const IncomingMessage& message) {
  const Document* document = nullptr;
  if (!findRequested(message, document)) return;
  const std::optional<std::int64_t> index = integerMember(objectMember(message.params, "position"), "line");
  if (!index || *index < 0 || *index > INT32_MAX - 1) {
    return fail(message.id, ErrorCode::invalidParams, "hover needs a position with a line");
  }
  const auto line = static_cast<std::int32_t>(*index + 1);
  const PackedRecord* record = document == nullptr ? nullptr : document->records.onLine(line);
  if (record == nullptr) return answer(message.id, "null");
  text_.clear();
  appendHoverText(text_, document->records.facts(*record), record->afterStop);
  beginResult(out_, message.id);
  out_ += "{\"contents\":{\"kind\":\"plaintext\",\"value\":";
  checker::appendJsonText(out_, text_);
  out_ += "},\"range\":";
  appendLineRange(out_, line, document->lines.line(line), encoding_);
  out_ += '}';
  endResult(out_);
  writer_.write(out_);
}

void LanguageServer::appendQuickFix(std::string& out, const Document& document, const PackedRecord& record) {
  text_ = "Replace checksum $";
  appendHexByte(text_, record.checksumFound);
  text_ += " with $";
  appendHexByte(text_, record.checksumExpected);
  text_ += ", the one the fields give";
  out += "{\"title\":";
  checker::appendJsonText(out, text_);
  out += ",\"kind\":\"quickfix\",\"isPreferred\":true,\"edit\":{\"changes\":{";
  checker::appendJsonText(out, requestedUri_);
  out += ":[{\"range\":";
  appendRange(out, record.line, document.lines.line(record.line), record.mismatchColumn - 1u,
              record.mismatchEndColumn, encoding_);
  out += ",\"newText\":\"";
  appendHexByte(out, record.checksumExpected);
  out += "\"}]}}}";
}

void LanguageServer::appendFixAll(std::string& out, const Document& document) {
  const std::int64_t mismatches = document.records.mismatches();
  text_ = "Fix every checksum of the document (";
  checker::appendDecimal(text_, mismatches);
  text_ += mismatches == 1 ? " record)" : " records)";
  out += "{\"title\":";
  checker::appendJsonText(out, text_);
  out += ",\"kind\":\"source.fixAll\",\"edit\":{\"changes\":{";
  checker::appendJsonText(out, requestedUri_);
  out += ":[{\"range\":";
  appendWholeRange(out, document.lines, encoding_);
  // The text with each wrong checksum's two digits replaced: as long as it was.
  text_ = document.text;
  for (const PackedRecord& record : document.records.all()) {
    if (record.mismatchColumn == 0) continue;
    const std::string_view line = document.lines.line(record.line);
    // The check and the index cut lines alike; the bound keeps the write in the text.
    if (record.mismatchEndColumn > line.size()) continue;
    const auto at = static_cast<std::size_t>(line.data() - document.text.data()) + record.mismatchColumn - 1;
    const std::string digits = hexByte(record.checksumExpected);
    text_.replace(at, digits.size(), digits);
  }
  out += ",\"newText\":";
  checker::appendJsonText(out, text_);
  out += "}]}}}";
  // A whole document's copy is not kept for the next request.
  std::string().swap(text_);
}

void LanguageServer::codeAction(const IncomingMessage& message) {
  const Document* document = nullptr;
  if (!findRequested(message, document)) return;
  const Json* range = objectMember(message.params, "range");
  const std::optional<std::int64_t> first = integerMember(objectMember(range, "start"), "line");
  const std::optional<std::int64_t> last = integerMember(objectMember(range, "end"), "line");
  if (!first || !last || *first < 0 || *last < *first || *last > INT32_MAX - 1) {
    return fail(message.id, ErrorCode::invalidParams, "codeAction needs a range of lines");
  }
  if (document == nullptr) return answer(message.id, "[]");
  const Json* only = member(objectMember(message.params, "context"), "only");
  beginResult(out_, message.id);
  out_ += '[';
  bool listed = false;
  if (asked(only, quickFix)) {
    // Past the cap the fix of every checksum still mends them all.
    checker::ListCap cap;
    for (const PackedRecord& record :
         document->records.onLines(static_cast<std::int32_t>(*first + 1), static_cast<std::int32_t>(*last + 1))) {
      if (record.mismatchColumn == 0) continue;
      if (!cap.admits(record.line)) break;
      if (listed) out_ += ',';
      listed = true;
      appendQuickFix(out_, *document, record);
    }
  }
  if (document->records.mismatches() > 0 && asked(only, fixAll)) {
    if (listed) out_ += ',';
    appendFixAll(out_, *document);
  }
  out_ += ']';
  endResult(out_);
  writer_.write(out_);
}

void LanguageServer::appendSymbol(std::string& out, const Document& document, const PackedRecord& record) {
  text_.clear();
  int kind = eventSymbol;
  if (record.type == entryType) {
    kind = functionSymbol;
    const checker::RecordExplanation facts = document.records.facts(record);
    const std::string_view name = entryName(facts);
    if (name.empty()) {
      text_ = "procedure ";
      checker::appendDecimal(text_, record.entryNumber);
    } else {
      text_.assign(name);
    }
    out += "{\"name\":";
    checker::appendJsonText(out, text_);
    text_ = "procedure ";
    checker::appendDecimal(text_, record.entryNumber);
    text_ += " at ";
    checker::appendAddress(text_, record.address);
  } else {
    out += "{\"name\":\"end record\"";
    text_ = "P9";
  }
  if (record.afterStop) text_ += diagnostics::afterStopMark;
  out += ",\"detail\":";
  checker::appendJsonText(out, text_);
  appendSymbolPlace(out, kind, document.lines, record.line, encoding_);
}

void LanguageServer::documentSymbol(const IncomingMessage& message) {
  const Document* document = nullptr;
  if (!findRequested(message, document)) return;
  if (document == nullptr) return answer(message.id, "[]");
  beginResult(out_, message.id);
  out_ += '[';
  checker::ListCap cap;
  for (const PackedRecord& record : document->records.all()) {
    if (!isSymbol(record) || !cap.admits(record.line)) continue;
    if (out_.back() != '[') out_ += ',';
    appendSymbol(out_, *document, record);
  }
  if (cap.leftOut() > 0) {
    // As the diagnostics end: one more that counts the rest, where they begin.
    text_.clear();
    checker::appendDecimal(text_, cap.leftOut());
    text_ += " more symbols not listed";
    out_ += ",{\"name\":";
    checker::appendJsonText(out_, text_);
    appendSymbolPlace(out_, nullSymbol, document->lines, cap.firstLineLeftOut(), encoding_);
  }
  out_ += ']';
  endResult(out_);
  writer_.write(out_);
}

}  // namespace halvorn::lsp
