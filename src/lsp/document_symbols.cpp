#include "lsp/document_symbols.h"

#include <string>
#include <string_view>

#include "checker/list_cap.h"
#include "checker/message_text.h"
#include "diagnostics/diagnostic_message.h"
#include "format/record_layout.h"

namespace halvorn::lsp {

namespace {

// The procedure's name without the blanks that fill its field.
std::string_view entryName(const checker::RecordExplanation& record) {
  std::string_view name(record.entryName.data(), record.entryName.size());
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.remove_suffix(1);
  return name;
}

// What the JSON report's records say of the record beside its fields: that
// it is the one the loader refuses, or lies after its stop.
void appendMark(std::string& out, const PackedRecord& record) {
  if (record.afterStop && record.faulty) {
    out += " (after the loader stops; in error)";
  } else if (record.afterStop) {
    out += diagnostics::afterStopMark;
  } else if (record.faulty) {
    out += " (refused: the loader stops here)";
  }
}

DocumentSymbol symbolOf(const Document& document, const PackedRecord& record, PositionEncoding positions) {
  DocumentSymbol symbol;
  std::string& detail = symbol.detail.emplace();
  if (record.type == entryType) {
    symbol.kind = SymbolKind::function;
    // The name is a view of the facts: they are kept until it is copied.
    const checker::RecordExplanation facts = document.records.facts(record);
    const std::string_view name = entryName(facts);
    if (name.empty()) {
      symbol.name = "procedure ";
      checker::appendDecimal(symbol.name, record.entryNumber);
    } else {
      appendDecoded(symbol.name, name, document.encoding);
    }
    detail = "procedure ";
    checker::appendDecimal(detail, record.entryNumber);
    detail += " at ";
    checker::appendAddress(detail, record.address);
  } else {
    symbol.kind = SymbolKind::event;
    symbol.name = "end record";
    detail = "P9";
  }
  appendMark(detail, record);
  symbol.range = lineRange(record.line, document.lines.line(record.line), positions);
  return symbol;
}

}  // namespace

std::vector<DocumentSymbol> symbolsOf(const Document& document, PositionEncoding positions) {
  std::vector<DocumentSymbol> symbols;
  checker::ListCap cap;
  for (const PackedRecord& record : document.records.all()) {
    if (!isSymbol(record) || !cap.admits(record.line)) continue;
    symbols.push_back(symbolOf(document, record, positions));
  }
  if (cap.leftOut() > 0) {
    // As the diagnostics end: one more that counts the rest, where they begin.
    DocumentSymbol more;
    checker::appendDecimal(more.name, cap.leftOut());
    more.name += " more symbols not listed";
    more.kind = SymbolKind::null;
    more.range = lineRange(cap.firstLineLeftOut(), document.lines.line(cap.firstLineLeftOut()), positions);
    symbols.push_back(std::move(more));
  }
  return symbols;
}

}  // namespace halvorn::lsp
