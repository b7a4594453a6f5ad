// Positions in a line as the client counts them: the checker's columns are
// bytes of the document's UTF-8 text, the protocol's characters are code
// units of the encoding that the client and the server agree on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace halvorn::lsp {

enum class PositionEncoding : std::uint8_t { utf16, utf8 };

// The encoding's name in the protocol: "utf-16", "utf-8".
std::string_view encodingName(PositionEncoding encoding);

// The code units of the characters of `line` that lie before its byte
// `byte` (from 0). A character that the byte falls inside counts when
// `roundUp`, so that a range holds every character its bytes touch. A byte
// that begins no UTF-8 character counts as one unit (U+FFFD, as an editor
// shows it). Past the line's end, the line's length: the protocol's rule.
std::uint32_t unitsBefore(std::string_view line, std::size_t byte, PositionEncoding encoding, bool roundUp);

}  // namespace halvorn::lsp
