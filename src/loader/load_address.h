// The load address syntax of the loader's command line (its second
// argument): the one rule that the program, the checker, the language
// server and the library's parseLoadAddress read addresses by.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace halvorn {

// The value of `text`, or nothing when it breaks the syntax: leading blanks
// and tabs, an optional sign, an optional base prefix ("$", "x", "X", "0x",
// "0X" hexadecimal, "%" binary, "&" octal), then digits and nothing after.
// Decimal must fit a 32-bit signed integer; other bases may use all 32 bits
// as a two's-complement pattern. Texts over 255 characters are invalid.
std::optional<std::int32_t> parseLoadAddress(std::string_view text);

}  // namespace halvorn
