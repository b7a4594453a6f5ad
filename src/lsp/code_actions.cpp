/*
 * Turns the checksum mismatches kept in the document's packed records into text edits: a two-digit
 * edit for a single record, or one edit that carries the whole text. codeActionsOn picks the kinds
 * that were asked for and builds them from the records alone, without another check. Both kinds
 * pass over a record with mismatch column 0 and a line that the document does not hold fixable.
 */
#include "lsp/code_actions.h"

#include <string>

#include "checker/list_cap.h"
#include "checker/message_text.h"
#include "lsp/hex_byte.h"

namespace halvorn::lsp {

namespace {

// The checksum field's digits: two ASCII characters in every encoding.
constexpr std::size_t checksumDigits = 2;

CodeAction quickFix(const Document& document, const PackedRecord& record, std::string_view uri,
                    PositionEncoding positions) {
  CodeAction action;
  action.title = "Replace checksum $";
  appendHexByte(action.title, record.checksumFound);
  action.title += " with $";
  appendHexByte(action.title, record.checksumExpected);
  action.title += ", the one the fields give";
  action.kind = quickFixKind;
  action.isPreferred = true;
  action.uri = uri;
  // The record's columns count from 1 with the last one included, while the range counts from 0
  // and stops before its end: columns 10 to 11 become 9 and 11. So only the first column is
  // reduced.
  action.range = rangeOf(record.line, document.lines.line(record.line), record.mismatchColumn - 1u,
                         record.mismatchEndColumn, positions, document.columns());
  appendHexByte(action.newText, record.checksumExpected);
  return action;
}

CodeAction fixAll(const Document& document, std::string_view uri, PositionEncoding positions) {
  CodeAction action;
  action.title = "Fix every checksum of the document (";
  checker::appendDecimal(action.title, document.mendable);
  action.title += document.mendable == 1 ? " record)" : " records)";
  action.kind = fixAllKind;
  action.uri = uri;
  action.range = wholeRange(document.lines, positions);
  // The text with each wrong checksum's two digits replaced: as long as it was.
  action.newText = document.text;
  for (const PackedRecord& record : document.records.all()) {
    if (record.mismatchColumn == 0 || !document.fixable(record.line)) continue;
    const std::string_view line = document.lines.line(record.line);
    const std::size_t from = byteOfColumn(line, record.mismatchColumn - 1u, document.columns());
    const std::size_t to = byteOfColumn(line, record.mismatchEndColumn, document.columns());
    // The check and the index cut lines alike; the bound keeps the write in the text.
    if (to - from != checksumDigits) continue;
    // The line is a view into document.text, so the pointer difference is its offset there. The
    // same offset serves in newText, because each earlier replacement put two digits in place of
    // two.
    const auto at = static_cast<std::size_t>(line.data() - document.text.data()) + from;
    std::string digits;
    appendHexByte(digits, record.checksumExpected);
    action.newText.replace(at, checksumDigits, digits);
  }
  return action;
}

}  // namespace

std::vector<CodeAction> codeActionsOn(const Document& document, const CodeActionParams& params,
                                      PositionEncoding positions) {
  std::vector<CodeAction> actions;
  if (asksFor(params, quickFixKind)) {
    // Past the cap the fix of every checksum still mends them all.
    checker::ListCap cap;
    for (const PackedRecord& record : document.records.onLines(params.firstLine + 1, params.lastLine + 1)) {
      if (record.mismatchColumn == 0 || !document.fixable(record.line)) continue;
      if (!cap.admits(record.line)) break;
      actions.push_back(quickFix(document, record, params.uri, positions));
    }
  }
  // With nothing to mend the action is left out, since its edit would give back the same text.
  if (document.mendable > 0 && asksFor(params, fixAllKind)) actions.push_back(fixAll(document, params.uri, positions));
  return actions;
}

}  // namespace halvorn::lsp
