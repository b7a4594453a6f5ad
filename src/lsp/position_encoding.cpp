#include "lsp/position_encoding.h"

namespace halvorn::lsp {

namespace {

// The length of the UTF-8 character at the start of `text`, or 0 when its
// bytes are none (overlong forms, surrogates and code points past U+10FFFF
// included).
std::size_t characterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    point = (point << 6) | (next & 0x3Fu);
  }
  const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
  const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
  return overlong || surrogate || point > 0x10FFFF ? 0 : length;
}

}  // namespace

std::string_view encodingName(PositionEncoding encoding) {
  return encoding == PositionEncoding::UTF8 ? "utf-8" : "utf-16";
}

std::uint32_t unitsBefore(std::string_view line, std::size_t byte, PositionEncoding encoding, bool roundUp) {
  std::uint32_t units = 0;
  std::size_t at = 0;
  while (at < line.size() && at < byte) {
    const std::size_t length = characterLength(line.substr(at));
    const std::size_t bytes = length == 0 ? 1 : length;
    if (at + bytes > byte && !roundUp) break;
    if (encoding == PositionEncoding::UTF8) {
      units += static_cast<std::uint32_t>(bytes);
    } else {
      units += length == 4 ? 2 : 1;  // a surrogate pair past U+FFFF
    }
    at += bytes;
  }
  return units;
}

}  // namespace halvorn::lsp
