// Names in the ANSI code page 932, where the second byte of a two-byte
// character may be that of "\".
#pragma once

#include <string>

namespace halvorn::testing {

// The lead bytes of code page 932: $81-$9F and $E0-$FC. The single-byte
// characters $A1-$DF between them are not.
inline std::string codePage932LeadBytes() {
  std::string leads;
  for (int byte = 0x81; byte <= 0xFC; ++byte) {
    if (byte <= 0x9F || byte >= 0xE0) leads.push_back(static_cast<char>(byte));
  }
  return leads;
}

// One character of code page 932 whose second byte is $5C.
inline constexpr const char* TRAIL5C = "\x95\x5C";

}  // namespace halvorn::testing
