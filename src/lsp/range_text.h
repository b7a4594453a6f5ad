// Positions and ranges of the protocol, made from a line's columns as the
// checker counts them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lsp/json_writer.h"
#include "lsp/line_index.h"
#include "lsp/position_encoding.h"

namespace halvorn::lsp {

struct Position {
  std::int32_t line = 0;  // from 0
  std::uint32_t character = 0;

  friend bool operator==(const Position&, const Position&) = default;
};

struct Range {
  Position start;
  Position end;

  friend bool operator==(const Range&, const Range&) = default;
};

void toJson(JsonWriter& json, const Position& position);
void toJson(JsonWriter& json, const Range& range);

// The range of columns `first` up to `end` (from 0, `end` excluded) of
// `line`, the document's line `number` (from 1), in the units of `encoding`:
// every character that the columns touch.
Range rangeOf(std::int32_t number, std::string_view line, std::size_t first, std::size_t end,
              PositionEncoding encoding, ColumnUnit unit);
// The whole of line `number`, `line` without its line end.
Range lineRange(std::int32_t number, std::string_view line, PositionEncoding encoding);
// The whole text that `lines` indexes, from its start to the end of its last line.
Range wholeRange(const LineIndex& lines, PositionEncoding encoding);

}  // namespace halvorn::lsp
