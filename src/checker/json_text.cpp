#include "checker/json_text.h"

#include "checker/utf8_sequence.h"

namespace halvorn::checker {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// Appends an escape for a character JSON must not hold as it stands, and
// returns true; false for every other character.
bool appendEscape(std::string& out, unsigned char code) {
  switch (code) {
    case '"': out += "\\\""; return true;
    case '\\': out += "\\\\"; return true;
    case '\b': out += "\\b"; return true;
    case '\f': out += "\\f"; return true;
    case '\n': out += "\\n"; return true;
    case '\r': out += "\\r"; return true;
    case '\t': out += "\\t"; return true;
    default: break;
  }
  if (code >= 0x20 && code != 0x7F) return false;
  out += "\\u00";
  out += hexDigits[code >> 4];
  out += hexDigits[code & 0xF];
  return true;
}

bool isUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = utf8SequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

}  // namespace

void appendJsonBytes(std::string& out, std::string_view bytes) {
  out += '"';
  for (const char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    if (appendEscape(out, code)) continue;
    if (code < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  out += '"';
}

void appendJsonText(std::string& out, std::string_view text) {
  if (!isUtf8(text)) {
    appendJsonBytes(out, text);
    return;
  }
  out += '"';
  for (const char c : text) {
    if (!appendEscape(out, static_cast<unsigned char>(c))) out += c;
  }
  out += '"';
}

}  // namespace halvorn::checker
