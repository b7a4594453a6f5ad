/*
 * Builds protocol ranges by measuring both ends of a column span with unitsBefore, the start
 * rounded down and the end rounded up, and by turning line numbers from 1 into indexes from 0.
 */
#include "lsp/range_text.h"

#include <algorithm>

namespace halvorn::lsp {

void toJson(JsonWriter& json, const Position& position) {
  json.beginObject();
  json.integerMember("line", position.line);
  json.integerMember("character", position.character);
  json.endObject();
}

void toJson(JsonWriter& json, const Range& range) {
  json.beginObject();
  json.member("start", range.start);
  json.member("end", range.end);
  json.endObject();
}

Range rangeOf(std::int32_t number, std::string_view line, std::size_t first, std::size_t end,
              PositionEncoding encoding, ColumnUnit unit) {
  const std::int32_t index = std::max(number - 1, 0);
  // An `end` before `first` is raised to it, which gives an empty range, or the one character that
  // `first` falls inside.
  return {{index, unitsBefore(line, first, encoding, false, unit)},
          {index, unitsBefore(line, std::max(end, first), encoding, true, unit)}};
}

Range lineRange(std::int32_t number, std::string_view line, PositionEncoding encoding) {
  // Past the line's last column in either unit: to its end.
  return rangeOf(number, line, 0, line.size(), encoding, ColumnUnit::byte);
}

Range wholeRange(const LineIndex& lines, PositionEncoding encoding) {
  const std::int32_t last = lines.count();
  const std::string_view line = lines.line(last);
  return {{0, 0}, {last - 1, unitsBefore(line, line.size(), encoding, true)}};
}

}  // namespace halvorn::lsp
