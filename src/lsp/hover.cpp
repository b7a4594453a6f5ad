/*
 * Looks up the record on one line and builds the text and range a client shows for it. The text is
 * first put together in the file's own encoding, since the record's explanation may quote the
 * file's bytes, and is decoded for the client in one go at the end.
 */
#include "lsp/hover.h"

#include <string>

#include "checker/message_text.h"
#include "lsp/hex_byte.h"

namespace halvorn::lsp {

namespace {

// The record's explanation, then its checksums.
void appendHoverText(std::string& out, const checker::RecordExplanation& record, bool afterStop) {
  checker::appendRecordSummary(out, record);
  // A negative expected checksum leaves the checksum line out, and a negative found one stands for
  // digits that could not be read. Found 58 and expected 60 give "checksum $3A, but the fields
  // give $3C".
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

}  // namespace

std::optional<Hover> hoverOn(const Document& document, std::int32_t line, PositionEncoding positions) {
  const PackedRecord* record = document.records.onLine(line);
  if (record == nullptr) return std::nullopt;
  // In the file's bytes, as the check read them; the client's text is UTF-8.
  std::string bytes;
  appendHoverText(bytes, document.records.facts(*record), record->afterStop);
  Hover hover;
  appendDecoded(hover.text, bytes, document.encoding);
  // Measured on the client's text, not on the checked bytes, whose columns may differ.
  hover.range = lineRange(line, document.lines.line(line), positions);
  return hover;
}

}  // namespace halvorn::lsp
