#include "lsp/range_text.h"

#include <algorithm>

namespace halvorn::lsp {

namespace {

void appendPosition(std::string& out, std::int32_t line, std::uint32_t character) {
  out += "{\"line\":";
  out += std::to_string(line);
  out += ",\"character\":";
  out += std::to_string(character);
  out += '}';
}

}  // namespace

void appendRange(std::string& out, std::int32_t number, std::string_view line, std::size_t first, std::size_t end,
                 PositionEncoding encoding) {
  const std::int32_t index = std::max(number - 1, 0);
  out += "{\"start\":";
  appendPosition(out, index, unitsBefore(line, first, encoding, false));
  out += ",\"end\":";
  appendPosition(out, index, unitsBefore(line, std::max(end, first), encoding, true));
  out += '}';
}

void appendWholeRange(std::string& out, const LineIndex& lines, PositionEncoding encoding) {
  const std::int32_t last = lines.count();
  const std::string_view line = lines.line(last);
  out += "{\"start\":";
  appendPosition(out, 0, 0);
  out += ",\"end\":";
  appendPosition(out, last - 1, unitsBefore(line, line.size(), encoding, true));
  out += '}';
}

void appendLineRange(std::string& out, std::int32_t number, std::string_view line, PositionEncoding encoding) {
  appendRange(out, number, line, 0, line.size(), encoding);
}

}  // namespace halvorn::lsp
