// Byte columns to the client's positions, in both encodings, rounding a
// cut character down at a range's start and up at its end.
#include "lsp/position_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "lsp/line_index.h"

namespace halvorn::lsp {
namespace {

// One byte offset with its four answers: Down is asked for with `false` as the last argument, Up
// with `true`. The two differ just where the offset falls inside a well-formed character.
struct Row {
  const char* what;
  std::string line;
  std::size_t byte;
  std::uint32_t utf16Down, utf16Up, utf8Down, utf8Up;
};

TEST(PositionEncoding, UnitsBeforeAByte) {
  // Offset 2 in "a\xC3\xA9" "b" cuts the two-byte character: down gives 1 in both encodings, up
  // gives 2 in UTF-16 and 3 in UTF-8. Bytes that form no valid character count one unit each, so
  // \xED\xA0\x80 gives 3 everywhere. The literals are split before "b" because it is a hexadecimal
  // digit and would join the escape.
  const Row rows[] = {
      {"ASCII", "P104A9008DC5", 10, 10, 10, 10, 10},
      {"line start", "P9", 0, 0, 0, 0, 0},
      {"past the line's end", "P9", 40, 2, 2, 2, 2},
      {"after a two-byte character", "a\xC3\xA9" "b", 3, 2, 2, 3, 3},
      {"inside a two-byte character", "a\xC3\xA9" "b", 2, 1, 2, 1, 3},
      {"after a three-byte character", "a\xE2\x82\xAC" "b", 4, 2, 2, 4, 4},
      {"inside a three-byte character", "a\xE2\x82\xAC" "b", 3, 1, 2, 1, 4},
      {"after a four-byte character: a surrogate pair", "a\xF0\x9F\x98\x80" "b", 5, 3, 3, 5, 5},
      {"inside a four-byte character", "a\xF0\x9F\x98\x80" "b", 2, 1, 3, 1, 5},
      {"a byte that begins nothing", "a\xFF" "b", 2, 2, 2, 2, 2},
      {"a lead byte without its follower", "\xC3(b", 2, 2, 2, 2, 2},
      {"an overlong form", "\xC0\xAF" "b", 2, 2, 2, 2, 2},
      {"a surrogate in UTF-8", "\xED\xA0\x80" "b", 3, 3, 3, 3, 3},
      {"a four-byte character cut by the line's end", "a\xF0\x9F\x98", 4, 4, 4, 4, 4},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 4, 4, 4, 4, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(unitsBefore(row.line, row.byte, PositionEncoding::utf16, false), row.utf16Down);
    EXPECT_EQ(unitsBefore(row.line, row.byte, PositionEncoding::utf16, true), row.utf16Up);
    EXPECT_EQ(unitsBefore(row.line, row.byte, PositionEncoding::utf8, false), row.utf8Down);
    EXPECT_EQ(unitsBefore(row.line, row.byte, PositionEncoding::utf8, true), row.utf8Up);
  }
}

TEST(LineIndex, LinesByTheLoadersLineEnds) {
  LineIndex lines;
  const std::string text = "one\r\ntwo\nthree\rfour\r\n\r\nsix";
  lines.index(text);
  const char* const expected[] = {"one", "two", "three", "four", "", "six"};
  for (int number = 1; number <= 6; ++number) {
    SCOPED_TRACE(number);
    EXPECT_EQ(lines.line(number), expected[number - 1]);
  }
  // Lines are numbered from 1; a number outside the text gives an empty line, not a failure.
  EXPECT_EQ(lines.line(0), "");
  EXPECT_EQ(lines.line(7), "");
  lines.index("last\n");
  EXPECT_EQ(lines.line(1), "last");
  EXPECT_EQ(lines.line(2), "");
}

}  // namespace
}  // namespace halvorn::lsp
