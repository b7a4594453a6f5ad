#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "format/loader_limits.h"
#include "loader/reference_line_reader.h"

namespace halvorn {
namespace {

using testing::expectedLines;
using testing::Reader;
using testing::ReadLine;

// The texts of every line readEveryLine forms, after checking that both
// readers give what the reference gives (GETLINE only the lines that can be
// records, numbered as the file counts them).
std::vector<std::string> linesOf(const std::string& bytes, std::size_t blockSize) {
  for (const Reader reader : {Reader::GetLine, Reader::GetEveryLine}) {
    SCOPED_TRACE(reader == Reader::GetLine ? "GETLINE" : "readEveryLine");
    EXPECT_EQ(testing::readAll(reader, bytes, blockSize), expectedLines(reader, bytes));
  }
  std::vector<std::string> texts;
  for (const ReadLine& read : testing::readAll(Reader::GetEveryLine, bytes, blockSize)) {
    EXPECT_EQ(read.number, static_cast<std::int32_t>(texts.size() + 1));
    EXPECT_TRUE(read.restIsNul) << read;
    texts.push_back(read.text);
  }
  return texts;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(LineReader, SplitsAtEveryLineEndStyle) {
  const LineCase cases[] = {
      {"empty file", "", {}},
      {"CR LF", "P1\r\nP9\r\n", {"P1", "P9"}},
      {"lone LF", "P1\nP9\n", {"P1", "P9"}},
      {"lone CR", "P1\rP9\r", {"P1", "P9"}},
      {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"last line without line end", "P1\r\nP9", {"P1", "P9"}},
      {"empty line CR LF", "\r\nP1\r\n", {"", "P1"}},
      {"empty line LF", "\nP1\n", {"", "P1"}},
      {"empty line CR", "\rP1\r", {"", "P1"}},
      {"empty lines of every style", "\n\n\r\n\r\rP1", {"", "", "", "", "", "P1"}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"Ctrl-Z at a line start ends the file", "P1\r\n\x1aP9\r\n", {"P1"}},
      {"Ctrl-Z inside a line cuts it and ends the file", "P104\x1a" "A9\r\nP9\r\n", {"P104"}},
      {"Ctrl-Z first", "\x1aP1\r\n", {}},
      {"Ctrl-Z after CR", "P1\r\x1a\nP9", {"P1"}},
      {"Ctrl-Z inside a passed-over line", "x\r\nab\x1aP9\r\n", {"x", "ab"}},
      {"bytes kept raw", std::string("\t\0\x80\xff z", 6) + "\n", {std::string("\t\0\x80\xff z", 6)}},
      {"shorter line after a longer one", "P104A9008DC5\nP\nP9", {"P104A9008DC5", "P", "P9"}},
      {"record after passed-over lines", "; c\r\n\r\n p\r\nP104\r\n;\r\n", {"; c", "", " p", "P104", ";"}},
      {"lower-case p is no record", "p1\r\nP9", {"p1", "P9"}},
  };
  for (const LineCase& c : cases) {
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{65536}}) {
      SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
      EXPECT_EQ(linesOf(c.bytes, block), c.lines);
    }
  }
}

TEST(LineReader, KeepsTheFirst132CharactersOfALongLine) {
  const std::string c132(132, 'c');
  const std::string c133 = c132 + "d";
  const std::string c140 = c132 + "dddddddd";
  const std::string longLine(1 << 20, 'x');
  for (const std::string& first : {std::string("c"), std::string("P")}) {
    for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{65536}}) {
      SCOPED_TRACE(first + ", blocks of " + std::to_string(block));
      const std::string bytes = first + c132 + "\n" + first + c133 + "\r\n" + first + c140 + "\r" + "P9";
      const auto lines = testing::readAll(Reader::GetEveryLine, bytes, block);
      ASSERT_EQ(lines.size(), 4u);
      EXPECT_EQ(lines[0].text, first + c132.substr(1));
      EXPECT_TRUE(lines[0].overflow);  // 133 characters
      EXPECT_EQ(lines[1].text, first + c132.substr(1));
      EXPECT_TRUE(lines[1].overflow);
      EXPECT_EQ(lines[1].fullLength, 134);
      EXPECT_EQ(lines[2].text, first + c132.substr(1));
      EXPECT_TRUE(lines[2].overflow);
      EXPECT_EQ(lines[3].text, "P9");
      EXPECT_FALSE(lines[3].overflow);
      EXPECT_EQ(testing::readAll(Reader::GetLine, bytes, block), expectedLines(Reader::GetLine, bytes));
    }
  }
  const std::vector<std::string> exact = linesOf(c132 + "\r\n" + "P" + c132.substr(1) + "\r\nP9", 65536);
  EXPECT_EQ(exact, (std::vector<std::string>{c132, "P" + c132.substr(1), "P9"}));
  for (const char* first : {"x", "P"}) {
    const std::string bytes = first + longLine + "\r\nP9";
    const auto lines = testing::readAll(Reader::GetEveryLine, bytes, 65536);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, first + std::string(131, 'x'));
    EXPECT_EQ(lines[0].fullLength, (1 << 20) + 1);
    EXPECT_EQ(lines[1].text, "P9");
    EXPECT_EQ(testing::readAll(Reader::GetLine, bytes, 65536), expectedLines(Reader::GetLine, bytes));
  }
}

// The reader passes text many bytes at a time: line ends must be found at
// every offset within those steps, and control characters that end no line
// (tab, NUL, 25, 27, 31, 127) or bytes above 127 next to a line end must not
// hide it.
TEST(LineReader, FindsLineEndsAtEveryOffsetAmongOtherControlCharacters) {
  const std::string filler("A\t \x1f\0 \x80\xff\x7f\x19\x1b~", 12);
  for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
    for (const char* first : {"", "P"}) {
      std::string bytes;
      std::vector<std::string> expected;
      for (std::size_t length = 0; length <= 150; ++length) {
        std::string line = first;
        for (std::size_t i = 0; i < length; ++i) line += filler[(i * 5 + length) % filler.size()];
        bytes += line + lineEnd;
        expected.push_back(line.substr(0, MAXLINE));
      }
      for (std::size_t block : {std::size_t{7}, std::size_t{33}, std::size_t{65536}}) {
        SCOPED_TRACE(::testing::Message() << "line end " << static_cast<int>(lineEnd[0]) << ", column 1 \""
                                          << first << "\", blocks of " << block);
        EXPECT_EQ(linesOf(bytes, block), expected);
      }
    }
  }
  for (std::size_t cut = 0; cut <= 140; ++cut) {
    SCOPED_TRACE(::testing::Message() << "Ctrl-Z after " << cut << " characters");
    const std::string text(cut, ' ');
    EXPECT_EQ(linesOf(text + "\x1a" + "P9\r\n", 65536),
              cut == 0 ? std::vector<std::string>{} : std::vector<std::string>{text.substr(0, MAXLINE)});
  }
}

// Files of short lines from a small alphabet of the characters that matter
// (line ends, Ctrl-Z, 'P', other low control characters, high bytes), read
// in blocks of every small size and across the 64 KB block: both readers
// give what the reference gives.
TEST(LineReader, BothReadersAgreeWithTheReferenceOnGeneratedFiles) {
  const std::string alphabet("PPPP1A;  \r\r\n\n\n\t\0\x19\x1b\x80\xff", 20);
  std::mt19937 random(12);
  for (int file = 0; file < 300; ++file) {
    std::string bytes;
    const std::size_t size = random() % (file < 290 ? 300 : 140000);
    while (bytes.size() < size) {
      const unsigned pick = random() % 100;
      if (pick < 2) {
        bytes.append(random() % 200, 'x');  // lines near and past MAXLINE
      } else {
        bytes += alphabet[random() % alphabet.size()];
      }
    }
    // A Ctrl-Z somewhere in a few of them.
    if (file % 10 == 3 && !bytes.empty()) bytes[random() % bytes.size()] = 26;
    const std::size_t smallest = file < 290 ? 1 : 1000;
    for (std::size_t block : {smallest, smallest + 1, std::size_t{3} + file % 61 + smallest, std::size_t{65536}}) {
      SCOPED_TRACE(::testing::Message() << "file " << file << ", blocks of " << block);
      for (const Reader reader : {Reader::GetLine, Reader::GetEveryLine}) {
        ASSERT_EQ(testing::readAll(reader, bytes, block), expectedLines(reader, bytes));
      }
    }
  }
}

// Long runs of lines that cannot be records, as comments fill an object
// file, with a record now and then: the reader passes such runs many lines
// at a time, and must stop exactly at a record, at a Ctrl-Z, at a line
// longer than MAXLINE and at the end of a block, whatever the line ends.
TEST(LineReader, PassesRunsOfCommentLinesLikeTheReference) {
  const char* const lineEnds[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\n\r"};
  std::mt19937 random(21);
  for (int file = 0; file < 120; ++file) {
    std::string bytes;
    const std::size_t size = 2000 + random() % 20000;
    while (bytes.size() < size) {
      const unsigned pick = random() % 100;
      // Mostly comment text; lengths near MAXLINE often, empty lines too.
      std::size_t length = pick < 10 ? 130 + random() % 6 : pick < 15 ? 0 : random() % 120;
      std::string text(length, ';');
      for (char& c : text) c = "; abcxyz\t\x80p"[random() % 11];
      if (pick >= 97) text = "P1" + text;  // a record now and then
      bytes += text + lineEnds[random() % (file % 2 == 0 ? 3 : 6)];
    }
    if (file % 8 == 5) bytes[random() % bytes.size()] = 26;
    for (std::size_t block : {std::size_t{1}, std::size_t{64} + file % 64, std::size_t{4096}, std::size_t{65536}}) {
      SCOPED_TRACE(::testing::Message() << "file " << file << ", blocks of " << block);
      ASSERT_EQ(testing::readAll(Reader::GetLine, bytes, block), expectedLines(Reader::GetLine, bytes));
    }
  }
}

}  // namespace
}  // namespace halvorn
