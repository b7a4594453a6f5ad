// The requests on an open document, each answered from the checker's
// explanation of its records: hover (what the text report's --records says
// of the record under the cursor, with its checksums), code actions (the
// checksum the fields give, on one record or every one) and the document's
// symbols (its procedure entries and its end record).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "checker/json_text.h"
#include "checker/message_text.h"
#include "format/record_layout.h"
#include "lsp/json_members.h"
#include "lsp/language_server.h"
#include "lsp/range_text.h"

namespace halvorn::lsp {

namespace {

using Json = nlohmann::json;

constexpr std::string_view quickFix = "quickfix";
constexpr std::string_view fixAll = "source.fixAll";
constexpr int functionSymbol = 12;  // SymbolKind.Function: a procedure entry
constexpr int eventSymbol = 24;     // SymbolKind.Event: the end of the object
constexpr std::string_view afterStopNote = " (after the loader stops)";

void appendHexByte(std::string& out, std::int64_t value) {
  constexpr char hexDigits[] = "0123456789ABCDEF";
  out += hexDigits[(value >> 4) & 0xF];
  out += hexDigits[value & 0xF];
}

// The record's explanation, then its checksums.
void appendHoverText(std::string& out, const KeptRecord& kept) {
  const checker::RecordExplanation& record = kept.facts;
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
  if (kept.afterStop) out += "\nafter the loader stops: read as if the refused line had been right";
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
  if (document == nullptr) return answer(message.id, "null");
  const auto line = static_cast<std::int32_t>(*index + 1);
  records_.want(DocumentRecords::Wanted::lines, line, line);
  checker_.explain(document->text, loadAddress_, records_);
  if (records_.kept().empty()) return answer(message.id, "null");
  lines_.index(document->text);
  text_.clear();
  appendHoverText(text_, records_.kept().front());
  result_ = "{\"contents\":{\"kind\":\"plaintext\",\"value\":";
  checker::appendJsonText(result_, text_);
  result_ += "},\"range\":";
  appendLineRange(result_, line, lines_.line(line), encoding_);
  result_ += '}';
  answer(message.id, result_);
}

void LanguageServer::appendChecksumEdit(std::string& out, const KeptRecord& kept) {
  const checker::Fault& fault = *checksumMismatch(kept.facts);
  out += "{\"range\":";
  appendRange(out, kept.facts.line, lines_.line(kept.facts.line), static_cast<std::size_t>(fault.column - 1),
              static_cast<std::size_t>(fault.endColumn), encoding_);
  out += ",\"newText\":\"";
  appendHexByte(out, fault.limit);
  out += "\"}";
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
  records_.want(DocumentRecords::Wanted::checksums, static_cast<std::int32_t>(*first + 1),
                static_cast<std::int32_t>(*last + 1));
  checker_.explain(document->text, loadAddress_, records_);
  lines_.index(document->text);
  result_.assign(1, '[');
  std::size_t mismatches = 0;
  for (const KeptRecord& kept : records_.kept()) {
    const checker::Fault* fault = checksumMismatch(kept.facts);
    if (fault == nullptr) continue;
    ++mismatches;
    if (kept.facts.line < *first + 1 || kept.facts.line > *last + 1 || !asked(only, quickFix)) continue;
    if (result_.size() > 1) result_ += ',';
    text_ = "Replace checksum $";
    appendHexByte(text_, fault->value);
    text_ += " with $";
    appendHexByte(text_, fault->limit);
    text_ += ", the one the fields give";
    result_ += "{\"title\":";
    checker::appendJsonText(result_, text_);
    result_ += ",\"kind\":\"quickfix\",\"isPreferred\":true,\"edit\":{\"changes\":{";
    checker::appendJsonText(result_, requestedUri_);
    result_ += ":[";
    appendChecksumEdit(result_, kept);
    result_ += "]}}}";
  }
  if (mismatches > 0 && asked(only, fixAll)) {
    if (result_.size() > 1) result_ += ',';
    text_ = "Fix every checksum of the document (";
    checker::appendDecimal(text_, static_cast<std::int64_t>(mismatches));
    text_ += mismatches == 1 ? " record)" : " records)";
    result_ += "{\"title\":";
    checker::appendJsonText(result_, text_);
    result_ += ",\"kind\":\"source.fixAll\",\"edit\":{\"changes\":{";
    checker::appendJsonText(result_, requestedUri_);
    result_ += ":[";
    bool firstEdit = true;
    for (const KeptRecord& kept : records_.kept()) {
      if (checksumMismatch(kept.facts) == nullptr) continue;
      if (!firstEdit) result_ += ',';
      firstEdit = false;
      appendChecksumEdit(result_, kept);
    }
    result_ += "]}}}";
  }
  result_ += ']';
  answer(message.id, result_);
}

void LanguageServer::documentSymbol(const IncomingMessage& message) {
  const Document* document = nullptr;
  if (!findRequested(message, document)) return;
  if (document == nullptr) return answer(message.id, "[]");
  records_.want(DocumentRecords::Wanted::symbols);
  checker_.explain(document->text, loadAddress_, records_);
  lines_.index(document->text);
  result_.assign(1, '[');
  for (const KeptRecord& kept : records_.kept()) {
    const checker::RecordExplanation& record = kept.facts;
    if (result_.size() > 1) result_ += ',';
    text_.clear();
    int kind = eventSymbol;
    if (record.type == entryType) {
      kind = functionSymbol;
      const std::string_view name = entryName(record);
      if (name.empty()) {
        text_ = "procedure ";
        checker::appendDecimal(text_, record.entryNumber);
      } else {
        text_.assign(name);
      }
      result_ += "{\"name\":";
      checker::appendJsonText(result_, text_);
      text_ = "procedure ";
      checker::appendDecimal(text_, record.entryNumber);
      text_ += " at ";
      checker::appendAddress(text_, record.entryAddress);
    } else {
      result_ += "{\"name\":\"end record\"";
      text_ = "P9";
    }
    if (kept.afterStop) text_ += afterStopNote;
    result_ += ",\"detail\":";
    checker::appendJsonText(result_, text_);
    result_ += ",\"kind\":";
    result_ += std::to_string(kind);
    const std::string_view line = lines_.line(record.line);
    result_ += ",\"range\":";
    appendLineRange(result_, record.line, line, encoding_);
    result_ += ",\"selectionRange\":";
    appendLineRange(result_, record.line, line, encoding_);
    result_ += '}';
  }
  result_ += ']';
  answer(message.id, result_);
}

}  // namespace halvorn::lsp
