// Any bytes as text that an HTML page (and the SVG inside it) holds as it
// is meant: escaped where markup would read it, in UTF-8 by the checker's
// rule for bytes that are not UTF-8, every character shown that the page may
// hold, none that it may not.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace halvorn::checker {

// `bytes` as the text of an element or of an attribute value in double
// quotes: & < > " ' escaped; valid UTF-8 as it is and U+FFFD for each byte
// that is no part of it; a control character as its picture (U+2400 for
// NUL, U+2409 for a tab, U+2421 for DEL), and U+FFFD for the characters
// that HTML forbids (the C1 controls and the noncharacters).
void appendHtmlText(std::string& out, std::string_view bytes);

// The bytes of the character at the start of `bytes` (not empty): its UTF-8
// sequence, or the one byte that is no part of one.
std::size_t htmlCharacterLength(std::string_view bytes);

// `value` in decimal: the page's line numbers, ids and coordinates, by hand.
void appendHtmlNumber(std::string& out, std::int64_t value);

}  // namespace halvorn::checker
