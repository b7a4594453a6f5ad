// The file encodings of the server's setting: their names, the client's
// text as the bytes of a file in each, the characters none of them holds,
// the bytes read back as text, and the columns of a single-byte file
// counted in the client's text.
#include "lsp/file_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/diagnostic.h"
#include "diagnostics/diagnostic_message.h"
#include "lsp/position_encoding.h"

namespace halvorn::lsp {
namespace {

TEST(FileEncoding, NamesAsEditorsSpellThem) {
  const struct {
    const char* name;
    std::optional<FileEncoding> encoding;
  } rows[] = {
      {"utf-8", FileEncoding::utf8},
      {"UTF8", FileEncoding::utf8},
      {"latin-1", FileEncoding::latin1},
      {"Latin1", FileEncoding::latin1},
      {"iso-8859-1", FileEncoding::latin1},
      {"ISO_8859_1", FileEncoding::latin1},
      {"windows-1250", FileEncoding::windows1250},
      {"cp1252", FileEncoding::windows1252},
      {"Windows-1258", FileEncoding::windows1258},
      {"windows-1259", std::nullopt},
      {"cp125", std::nullopt},
      {"latin-2", std::nullopt},
      {"ansi", std::nullopt},
      {"", std::nullopt},
      {"utf-8-with-a-very-long-tail", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(fileEncodingNamed(row.name), row.encoding);
    // The setting's own name reads back as the encoding.
    if (row.encoding) {
      EXPECT_EQ(fileEncodingNamed(fileEncodingName(*row.encoding)), row.encoding);
    }
  }
  EXPECT_EQ(fileEncodingName(FileEncoding::latin1), "latin-1");
  EXPECT_EQ(fileEncodingName(FileEncoding::windows1252), "windows-1252");
}

TEST(FileEncoding, TheTextAsTheFilesBytes) {
  // Characters each code page holds at a byte of its own, and ones it does
  // not hold; the line holding them is the third, after a CR LF and a lone CR.
  const struct {
    FileEncoding encoding;
    const char* text;      // UTF-8
    const char* bytes;     // the file's
    std::vector<UnheldCharacters> unheld;
  } rows[] = {
      {FileEncoding::latin1, "P400ABCDE\xC3\xA9" "FA", "P400ABCDE\xE9" "FA", {}},
      {FileEncoding::latin1, "\xC3\xBF\xC2\x80", "\xFF\x80", {}},
      {FileEncoding::latin1, "\xE2\x82\xAC" "a\xC5\x81", "?a?", {{3, 1, 3, 2, 0x20AC}}},
      {FileEncoding::windows1252, "\xE2\x82\xAC\xC3\xA9\xC5\xB8", "\x80\xE9\x9F", {}},
      {FileEncoding::windows1252, "x\xC2\x81", "x?", {{3, 2, 2, 1, 0x81}}},  // 0x81 holds no character
      {FileEncoding::windows1250, "\xC5\x81\xC4\x8D", "\xA3\xE8", {}},
      {FileEncoding::windows1251, "\xD0\x96\xD1\x8F\xE2\x84\x96", "\xC6\xFF\xB9", {}},
      {FileEncoding::windows1251, "\xC3\xA9", "?", {{3, 1, 1, 1, 0xE9}}},
      {FileEncoding::windows1253, "\xCE\xA9", "\xD9", {}},
      {FileEncoding::windows1254, "\xC4\x9F", "\xF0", {}},
      {FileEncoding::windows1255, "\xD7\x90", "\xE0", {}},
      {FileEncoding::windows1256, "\xD8\xB9", "\xDA", {}},
      {FileEncoding::windows1257, "\xC5\xB3", "\xF8", {}},
      {FileEncoding::windows1258, "\xC6\xB0\xE2\x82\xAB", "\xFD\xFE", {}},
      // Past the first plane, and a byte that begins no UTF-8 character: one
      // '?' each, so that the columns stay the characters'.
      {FileEncoding::latin1, "a\xF0\x9F\x98\x80" "b\xFF" "c", "a?b?c", {{3, 2, 4, 2, 0x1F600}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(fileEncodingName(row.encoding)) + ": " + row.text);
    std::string bytes;
    std::vector<UnheldCharacters> unheld;
    encodeText(std::string("; one\r\ntwo\r") + row.text + "\nP9", row.encoding, bytes, unheld);
    EXPECT_EQ(bytes, std::string("; one\r\ntwo\r") + row.bytes + "\nP9");
    EXPECT_EQ(unheld, row.unheld);
    // And read back: every character that the file holds as it was.
    if (row.unheld.empty()) {
      std::string text;
      appendDecoded(text, row.bytes, row.encoding);
      EXPECT_EQ(text, row.text);
    }
  }
}

TEST(FileEncoding, EveryLineWithUnheldCharactersByTheLoadersLineEnds) {
  std::string bytes;
  std::vector<UnheldCharacters> unheld;
  // Lines 1, 3 (after a lone LF and a CR LF), 5 (after a lone CR): each its
  // own; a line end ends the count of its line.
  encodeText("\xE2\x82\xAC\nok\r\n\xC3\xA9x\xE2\x82\xAC\xE2\x84\xA2\r\n\r\xE2\x82\xAC", FileEncoding::latin1, bytes, unheld);
  EXPECT_EQ(bytes, "?\nok\r\n\xE9x??\r\n\r?");
  const std::vector<UnheldCharacters> expected = {
      {1, 1, 1, 1, 0x20AC},
      {3, 3, 4, 2, 0x20AC},
      {5, 1, 1, 1, 0x20AC},
  };
  EXPECT_EQ(unheld, expected);
  // A second text leaves nothing of the first.
  encodeText("P9", FileEncoding::latin1, bytes, unheld);
  EXPECT_EQ(bytes, "P9");
  EXPECT_TRUE(unheld.empty());
}

TEST(FileEncoding, EveryByteOfEveryCodePageReadsBackAsItsOwn) {
  for (auto encoding = static_cast<int>(FileEncoding::latin1); encoding <= static_cast<int>(FileEncoding::windows1258);
       ++encoding) {
    const auto file = static_cast<FileEncoding>(encoding);
    SCOPED_TRACE(fileEncodingName(file));
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      SCOPED_TRACE(byte);
      std::string text;
      appendDecoded(text, std::string(1, static_cast<char>(byte)), file);
      std::string bytes;
      std::vector<UnheldCharacters> unheld;
      encodeText(text, file, bytes, unheld);
      if (text == "\xEF\xBF\xBD") {
        // A byte without a character reads as U+FFFD, which no code page holds.
        EXPECT_NE(file, FileEncoding::latin1);
        EXPECT_EQ(unheld.size(), 1u);
      } else {
        EXPECT_EQ(bytes, std::string(1, static_cast<char>(byte)));
        EXPECT_TRUE(unheld.empty());
      }
    }
  }
  std::string text;
  appendDecoded(text, "na\xC3\xAFve \xFF", FileEncoding::utf8);
  EXPECT_EQ(text, "na\xC3\xAFve \xFF");  // as it stands: the JSON writer takes care of the rest
}

TEST(FileEncoding, TheWarningNamesTheFirstCharacterByItsNumber) {
  // Four hexadecimal digits at least, up to the six of the last plane.
  using diagnostics::arg;
  const struct {
    char32_t first;
    std::int64_t others;
    const char* message;
  } rows[] = {
      {0xE9, 0, "U+00E9 is"},
      {0x20AC, 1, "U+20AC and 1 more character of this line are"},
      {0x1F600, 2, "U+1F600 and 2 more characters of this line are"},
      {0x10FFFF, 0, "U+10FFFF is"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    std::string message;
    diagnostics::appendMessage(message, diagnostics::makeDiagnostic<DiagnosticCode::notInEncoding>(
                                            {3, 5, 5}, arg<"first">(row.first), arg<"others">(row.others)));
    EXPECT_EQ(message, std::string(row.message) + " not in the file's encoding: checked as \"?\", and no fix is offered "
                                                  "on the line");
  }
}

TEST(FileEncoding, ColumnsOfASingleByteFileAreTheTextsCharacters) {
  // "é€😀x": in a single-byte file four columns, one byte each.
  const std::string line = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80x";
  const struct {
    std::size_t column;
    std::uint32_t utf16, utf8;
    std::size_t byte;
  } rows[] = {
      {0, 0, 0, 0}, {1, 1, 2, 2}, {2, 2, 5, 5}, {3, 4, 9, 9}, {4, 5, 10, 10}, {9, 5, 10, 10},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.column);
    EXPECT_EQ(unitsBefore(line, row.column, PositionEncoding::utf16, false, ColumnUnit::character), row.utf16);
    EXPECT_EQ(unitsBefore(line, row.column, PositionEncoding::utf16, true, ColumnUnit::character), row.utf16);
    EXPECT_EQ(unitsBefore(line, row.column, PositionEncoding::utf8, false, ColumnUnit::character), row.utf8);
    EXPECT_EQ(byteOfColumn(line, row.column, ColumnUnit::character), row.byte);
  }
  EXPECT_EQ(byteOfColumn(line, 3, ColumnUnit::byte), 3u);
  EXPECT_EQ(byteOfColumn(line, 40, ColumnUnit::byte), line.size());
}

}  // namespace
}  // namespace halvorn::lsp
