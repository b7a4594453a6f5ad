// Positions in a line as the client counts them: the checker's columns
// count the bytes that the file holds, the protocol's characters count code
// units of the encoding that the client and the server agree on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace halvorn::lsp {

enum class PositionEncoding : std::uint8_t { utf16, utf8 };

// What one of the checker's columns is in a line of the client's text (its
// UTF-8): a byte where the file is saved in UTF-8, a character where it is
// saved in a single-byte encoding.
enum class ColumnUnit : std::uint8_t { byte, character };

// The encoding's name in the protocol: "utf-16", "utf-8".
std::string_view encodingName(PositionEncoding encoding);

// The code units of the characters of `line` that lie before its column
// `column` (from 0). A character that the column falls inside (a byte
// column inside a UTF-8 sequence) counts when `roundUp`, so that a range
// holds every character its bytes touch. A byte that begins no UTF-8
// character counts as one unit (U+FFFD, as an editor shows it), and as one
// character. Past the line's end, the line's length: the protocol's rule.
std::uint32_t unitsBefore(std::string_view line, std::size_t column, PositionEncoding encoding, bool roundUp,
                          ColumnUnit unit = ColumnUnit::byte);

// The byte of `line` at which column `column` (from 0) begins: `column`
// itself where columns are bytes; past the line's last character, its size.
std::size_t byteOfColumn(std::string_view line, std::size_t column, ColumnUnit unit);

}  // namespace halvorn::lsp
