#include "checker/json_text.h"

#include "checker/utf8_sequence.h"

namespace halvorn::checker {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// An ASCII character as a JSON string holds it: escaped where JSON must
// not hold it as it stands.
void appendJsonAscii(std::string& out, char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  const auto code = static_cast<unsigned char>(c);
  if (code >= 0x20 && code != 0x7F) {
    out += c;
    return;
  }
  out += "\\u00";
  out += hexDigits[code >> 4];
  out += hexDigits[code & 0xF];
}

}  // namespace

void appendJsonText(std::string& out, std::string_view text) {
  out += '"';
  appendAsUtf8(out, text, appendJsonAscii);
  out += '"';
}

}  // namespace halvorn::checker
