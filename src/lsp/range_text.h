// Ranges in the protocol's positions, from a line's byte columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lsp/line_index.h"
#include "lsp/position_encoding.h"

namespace halvorn::lsp {

// The range of bytes `first` up to `end` (from 0, `end` excluded) of `line`,
// the document's line `number` (from 1), in the units of `encoding`: every
// character that the bytes touch.
void appendRange(std::string& out, std::int32_t number, std::string_view line, std::size_t first, std::size_t end,
                 PositionEncoding encoding);
// The whole of line `number`, `line` without its line end.
void appendLineRange(std::string& out, std::int32_t number, std::string_view line, PositionEncoding encoding);
// The whole text that `lines` indexes, from its start to the end of its last line.
void appendWholeRange(std::string& out, const LineIndex& lines, PositionEncoding encoding);

}  // namespace halvorn::lsp
