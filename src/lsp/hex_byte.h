// A byte as the server's texts write it: two upper-case hexadecimal digits.
#pragma once

#include <cstdint>
#include <string>

namespace halvorn::lsp {

inline void appendHexByte(std::string& out, std::int64_t value) {
  constexpr char hexDigits[] = "0123456789ABCDEF";
  out += hexDigits[(value >> 4) & 0xF];
  out += hexDigits[value & 0xF];
}

}  // namespace halvorn::lsp
