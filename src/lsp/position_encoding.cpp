#include "lsp/position_encoding.h"

#include "checker/utf8_sequence.h"

namespace halvorn::lsp {

using checker::utf8SequenceLength;

std::string_view encodingName(PositionEncoding encoding) {
  return encoding == PositionEncoding::utf8 ? "utf-8" : "utf-16";
}

std::uint32_t unitsBefore(std::string_view line, std::size_t byte, PositionEncoding encoding, bool roundUp) {
  std::uint32_t units = 0;
  std::size_t at = 0;
  while (at < line.size() && at < byte) {
    const std::size_t length = utf8SequenceLength(line.substr(at));
    const std::size_t bytes = length == 0 ? 1 : length;
    if (at + bytes > byte && !roundUp) break;
    if (encoding == PositionEncoding::utf8) {
      units += static_cast<std::uint32_t>(bytes);
    } else {
      units += length == 4 ? 2 : 1;  // a surrogate pair past U+FFFF
    }
    at += bytes;
  }
  return units;
}

}  // namespace halvorn::lsp
