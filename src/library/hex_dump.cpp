// The image as a person reads it: 16 store positions a line.
#include <string>

#include "format/hex_text.h"
#include "format/loader_limits.h"
#include "halvorn/halvorn.h"
#include "library/arguments.h"

namespace halvorn {

namespace {

constexpr std::int32_t lineBytes = 16;

}  // namespace

std::string hexDump(ViewOf<std::uint8_t> bytes, std::int64_t firstAddress) {
  const auto first = static_cast<std::int32_t>(library::checkedRange(firstAddress, 0, MAXSTORE, "firstAddress"));
  // Worked out in 64 bits, so that a size far beyond the store is refused below and does not wrap.
  const std::int64_t last = first + static_cast<std::int64_t>(bytes.size()) - 1;
  if (last > MAXSTORE) {
    throw ArgumentError("bytes", library::decimal(static_cast<std::int64_t>(bytes.size())) + " bytes from " +
                                     library::decimal(first) + " reach past the store's last position, 65535");
  }
  std::string out;
  // Rows start at multiples of 16: a first address of 12195 ($2FA3) gives row 12192 ($2FA0), whose
  // first three cells stay blank.
  for (std::int64_t row = first - first % lineBytes; row <= last; row += lineBytes) {
    const auto address = upperHexDigits<4>(static_cast<std::uint64_t>(row));
    out += '$';
    out.append(address.data(), address.size());
    out += ' ';
    std::string text;
    for (std::int32_t k = 0; k < lineBytes; ++k) {
      const std::int64_t at = row + k;
      const bool held = at >= first && at <= last;
      // The index is formed only for held positions; before `first` it would be negative.
      const std::uint8_t byte = held ? bytes[static_cast<std::size_t>(at - first)] : 0;
      out += k == lineBytes / 2 ? "  " : " ";
      if (held) {
        const auto digits = upperHexDigits<2>(byte);
        out.append(digits.data(), digits.size());
      } else {
        out += "  ";
      }
      // Control bytes and those from 127 up show as a dot, so none of them can break the row.
      text += !held ? ' ' : byte >= ' ' && byte < 127 ? static_cast<char>(byte) : '.';
    }
    out += "  ";
    out += text;
    // Blanks at the end go, those standing for bytes of value 32 included; the address keeps the
    // row from becoming empty.
    out.erase(out.find_last_not_of(' ') + 1);
    out += '\n';
  }
  return out;
}

}  // namespace halvorn
