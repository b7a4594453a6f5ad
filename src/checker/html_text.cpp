#include "checker/html_text.h"

#include <array>

#include "checker/utf8_sequence.h"
#include "diagnostics/words.h"
#include "format/decimal_text.h"

namespace halvorn::checker {

namespace {

// The code point of the valid UTF-8 sequence of `length` bytes at `bytes`.
std::uint32_t codePoint(std::string_view bytes, std::size_t length) {
  if (length == 1) return static_cast<unsigned char>(bytes[0]);
  constexpr unsigned char leadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
  std::uint32_t point = static_cast<unsigned char>(bytes[0]) & leadBits[length];
  for (std::size_t i = 1; i < length; ++i) point = (point << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3Fu);
  return point;
}

bool forbiddenInHtml(std::uint32_t point) {
  const bool c1 = point >= 0x80 && point <= 0x9F;
  const bool noncharacter = (point >= 0xFDD0 && point <= 0xFDEF) || (point & 0xFFFE) == 0xFFFE;
  return c1 || noncharacter;
}

// The picture of the control character `code` (U+2400 + code, U+2421 for DEL).
void appendControlPicture(std::string& out, unsigned char code) {
  const std::uint32_t point = code == 0x7F ? 0x2421 : 0x2400 + code;
  out += static_cast<char>(0xE0 | (point >> 12));
  out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (point & 0x3F));
}

void appendAscii(std::string& out, char c) {
  switch (c) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '"': out += "&quot;"; return;
    case '\'': out += "&#39;"; return;
    default: break;
  }
  const auto code = static_cast<unsigned char>(c);
  if (code < 0x20 || code == 0x7F) {
    appendControlPicture(out, code);
  } else {
    out += c;
  }
}

// For every byte, whether it stands for itself in the page's text.
constexpr std::array<bool, 256> plainBytes = [] {
  std::array<bool, 256> plain{};
  for (int code = 0x20; code < 0x7F; ++code) plain[static_cast<std::size_t>(code)] = true;
  for (const char c : {'&', '<', '>', '"', '\''}) plain[static_cast<unsigned char>(c)] = false;
  return plain;
}();

bool plain(char c) { return plainBytes[static_cast<unsigned char>(c)]; }

}  // namespace

std::size_t htmlCharacterLength(std::string_view bytes) {
  // The checker's one rule for bytes that are not UTF-8 (appendAsUtf8):
  // valid UTF-8 as it is, each other byte on its own.
  const std::size_t length = utf8SequenceLength(bytes);
  return length == 0 ? 1 : length;
}

void appendHtmlNumber(std::string& out, std::int64_t value) {
  if (value < 0 || value > 0xFFFFFFFF) {
    diagnostics::appendDecimal(out, value);
    return;
  }
  char digits[10];
  const char* end = writeDecimal(digits, static_cast<std::uint32_t>(value));
  out.append(digits, static_cast<std::size_t>(end - digits));
}

void appendHtmlText(std::string& out, std::string_view bytes) {
  while (!bytes.empty()) {
    // A line of the object file is mostly plain characters: each run of them at once.
    std::size_t run = 0;
    while (run < bytes.size() && plain(bytes[run])) ++run;
    if (run > 0) {
      out.append(bytes.data(), run);
      bytes.remove_prefix(run);
      continue;
    }
    if (static_cast<unsigned char>(bytes[0]) < 0x80) {
      appendAscii(out, bytes[0]);
      bytes.remove_prefix(1);
      continue;
    }
    const std::size_t length = utf8SequenceLength(bytes);
    if (length == 0 || forbiddenInHtml(codePoint(bytes, length))) {
      out += replacementCharacter;
    } else {
      out.append(bytes.data(), length);
    }
    bytes.remove_prefix(length == 0 ? 1 : length);
  }
}

}  // namespace halvorn::checker
