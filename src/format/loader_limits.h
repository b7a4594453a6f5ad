// The loader's constants: the default load address, the store, the line
// buffer and the procedure table, under the names the loader has always
// given them; and the line buffer's type.
#pragma once

#include <array>
#include <cstdint>

namespace halvorn {

constexpr std::int32_t DEFAULTKIM = 12195;  // load address when none is given or it is no number ($2FA3)
constexpr std::int32_t MAXSTORE = 65535;    // highest store index
constexpr std::int32_t MAXLINE = 132;       // characters in the line buffer
constexpr std::int32_t MAXPROC = 99;        // highest procedure number
constexpr std::int32_t ALPHALENGTH = 80;    // characters in a procedure name field
constexpr std::int32_t SHLEN = 8;           // name characters a procedure entry record fills
constexpr std::int32_t STACKMIN = 40;       // store positions kept free above the code

// A position of the store: the load addresses that the loader takes.
constexpr bool inStore(std::int64_t position) { return position >= 0 && position <= MAXSTORE; }

// The line buffer, indexed by column 1..MAXLINE (index 0 is unused).
using STRNG = std::array<char, MAXLINE + 1>;

}  // namespace halvorn
