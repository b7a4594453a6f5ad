/*
 * Appends single values to a message in their fixed spellings: decimal, hexadecimal, quoted or as
 * a character. Each function only adds to the end of `out`.
 */
#include "diagnostics/words.h"

#include <charconv>

#include "format/hex_text.h"

namespace halvorn::diagnostics {

void appendDecimal(std::string& out, std::int64_t value) {
  // The longest value, the lowest 64-bit integer, takes 20 characters, so the conversion cannot
  // run out of room.
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

void appendHexByte(std::string& out, std::uint8_t byte) {
  const auto digits = upperHexDigits<2>(byte);
  out.append(digits.data(), digits.size());
}

void appendAddress(std::string& out, std::int64_t value) {
  // Four digits at least, as the loader writes an address; more only for a
  // position past the store.
  const auto digits = upperHexDigits<16>(static_cast<std::uint64_t>(value));
  // Skips leading zeros but keeps four digits: 0x2FA3 gives "$2FA3", 0x10000 gives "$10000".
  std::size_t first = 0;
  while (first < digits.size() - 4 && digits[first] == '0') ++first;
  out += '$';
  out.append(digits.data() + first, digits.size() - first);
}

void appendQuoted(std::string& out, std::string_view bytes) {
  out += '"';
  for (const char c : bytes) {
    // Unsigned, because a plain char may be negative for bytes from 0x80.
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (code >= ' ' && code < 127) {
      out += c;
    } else {
      // The escape has two digits: a tab becomes \x09.
      out += "\\x";
      appendHexByte(out, code);
    }
  }
  out += '"';
}

void appendCharacter(std::string& out, std::int64_t code) {
  if (code == ' ') {
    out += "a blank";
  } else if (code > ' ' && code < 127) {
    out += '\'';
    out += static_cast<char>(code);
    out += '\'';
  } else {
    out += "character code ";
    appendDecimal(out, code);
  }
}

}  // namespace halvorn::diagnostics
