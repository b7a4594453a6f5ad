// The words that the messages are made of: numbers, addresses and the bytes
// of a line, as the checker writes them. Each function appends to `out`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace halvorn::diagnostics {

void appendDecimal(std::string& out, std::int64_t value);
// "$C5": a byte in two upper-case hexadecimal digits.
void appendHexByte(std::string& out, std::uint8_t byte);
// "$2FA3": at least four upper-case hexadecimal digits.
void appendAddress(std::string& out, std::int64_t value);
// Bytes in double quotes, with \" \\ and \xNN for every byte that is not
// printable ASCII.
void appendQuoted(std::string& out, std::string_view bytes);
// A character of a line by its code: "'O'", "a blank", "character code 233".
void appendCharacter(std::string& out, std::int64_t code);

}  // namespace halvorn::diagnostics
