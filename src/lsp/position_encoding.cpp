/*
 * Walks a line character by character to turn a checker's column into protocol units or a byte
 * offset. Each step is at least one byte, even where no UTF-8 character begins, so the walks end
 * on malformed text too. Both stop at the line's end, whatever the column.
 */
#include "lsp/position_encoding.h"

#include <algorithm>

#include "checker/utf8_sequence.h"

namespace halvorn::lsp {

using checker::utf8SequenceLength;

namespace {

// The bytes of the character at the start of `rest` (not empty).
std::size_t characterBytes(std::string_view rest) {
  const std::size_t length = utf8SequenceLength(rest);
  return length == 0 ? 1 : length;
}

}  // namespace

std::string_view encodingName(PositionEncoding encoding) {
  return encoding == PositionEncoding::utf8 ? "utf-8" : "utf-16";
}

std::uint32_t unitsBefore(std::string_view line, std::size_t column, PositionEncoding encoding, bool roundUp,
                          ColumnUnit unit) {
  std::uint32_t units = 0;
  std::size_t at = 0;
  std::size_t columns = 0;
  while (at < line.size() && columns < column) {
    const std::size_t bytes = characterBytes(line.substr(at));
    const std::size_t width = unit == ColumnUnit::byte ? bytes : 1;
    // Byte column 1 falls inside a two-byte "é": rounded down it gives 0 units, rounded up 1 in
    // UTF-16 and 2 in UTF-8.
    if (columns + width > column && !roundUp) break;
    if (encoding == PositionEncoding::utf8) {
      units += static_cast<std::uint32_t>(bytes);
    } else {
      units += bytes == 4 ? 2 : 1;  // a surrogate pair past U+FFFF
    }
    at += bytes;
    columns += width;
  }
  return units;
}

std::size_t byteOfColumn(std::string_view line, std::size_t column, ColumnUnit unit) {
  if (unit == ColumnUnit::byte) return std::min(column, line.size());
  std::size_t at = 0;
  for (std::size_t columns = 0; columns < column && at < line.size(); ++columns) {
    at += characterBytes(line.substr(at));
  }
  return at;
}

}  // namespace halvorn::lsp
