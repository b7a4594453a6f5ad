/*
 * Reads an address in one pass, `i` moving past blanks, sign and base prefix before the digits
 * build an unsigned magnitude; the sign is applied last.
 */
#include "loader/load_address.h"

#include "format/hex_digit.h"

namespace halvorn {

std::optional<std::int32_t> parseLoadAddress(std::string_view text) {
  if (text.size() > 255) return std::nullopt;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  unsigned base = 10;
  const std::string_view rest = text.substr(i);
  if (rest.starts_with("0x") || rest.starts_with("0X")) {
    base = 16;
    i += 2;
  } else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
    base = 16;
    ++i;
  } else if (!rest.empty() && rest[0] == '%') {
    base = 2;
    ++i;
  } else if (!rest.empty() && rest[0] == '&') {
    base = 8;
    ++i;
  }

  // No digit is left: empty text, a lone sign or a bare "$" ends here.
  if (i == text.size()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = hexDigitValue(text[i]);
    if (digit < 0 || digit >= static_cast<int>(base)) return std::nullopt;
    magnitude = magnitude * base + static_cast<unsigned>(digit);
    // Checked at each digit, so the 64-bit product can't wrap however many digits follow.
    if (magnitude > 0xFFFFFFFFu) return std::nullopt;
  }

  // In decimal, -2147483648 fits and 2147483648 does not.
  if (base == 10 && magnitude > (negative ? 0x80000000u : 0x7FFFFFFFu)) return std::nullopt;
  auto pattern = static_cast<std::uint32_t>(magnitude);
  // Unsigned negation wraps by definition: "-$1" gives 0xFFFFFFFF, which is -1.
  if (negative) pattern = 0u - pattern;
  return static_cast<std::int32_t>(pattern);
}

}  // namespace halvorn
