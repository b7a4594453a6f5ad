#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "loader_state.h"
#include "platform/fake_platform.h"

namespace halvorn {
namespace {

struct ReadLine {
  std::string text;
  bool overflow = false;
};

// Every line GETLINE forms from `bytes`, read in blocks of `blockSize`.
std::vector<ReadLine> readAll(const std::string& bytes, std::size_t blockSize) {
  testing::FakePlatform platform;
  platform.files["obj"] = bytes;
  platform.readBlockSize = blockSize;
  const auto state = std::make_unique<LoaderState>(platform);
  state->OBJECTFILE = platform.openForReading("obj").handle;
  std::vector<ReadLine> lines;
  while (true) {
    state->FSTATUS = FILESTATUS::CORRECT;
    state->GETLINE(state->LINELENGTH, state->FSTATUS);
    if (state->FSTATUS == FILESTATUS::ENDOFFILE) break;
    lines.push_back({std::string(state->LINE.data() + 1, static_cast<std::size_t>(state->LINELENGTH)),
                     state->FSTATUS == FILESTATUS::OVERFLOWBUFFER});
    // Columns past the line read as NUL, whatever an earlier line held.
    for (std::int32_t column = state->LINELENGTH + 1; column <= MAXLINE; ++column) {
      EXPECT_EQ(state->LINE[static_cast<std::size_t>(column)], '\0') << "column " << column;
    }
    EXPECT_EQ(state->RECNR, static_cast<std::int32_t>(lines.size()));
    if (lines.size() > 100) break;
  }
  return lines;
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
      {"bytes kept raw", std::string("\t\0\x80\xff z", 6) + "\n", {std::string("\t\0\x80\xff z", 6)}},
      {"shorter line after a longer one", "P104A9008DC5\nP\nP9", {"P104A9008DC5", "P", "P9"}},
  };
  for (const LineCase& c : cases) {
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{65536}}) {
      SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
      std::vector<std::string> texts;
      for (const ReadLine& read : readAll(c.bytes, block)) texts.push_back(read.text);
      EXPECT_EQ(texts, c.lines);
    }
  }
}

TEST(LineReader, KeepsTheFirst132CharactersOfALongLine) {
  const std::string c132(132, 'c');
  const std::string c133 = c132 + "d";
  const std::string c140 = c132 + "dddddddd";
  const std::string longLine(1 << 20, 'x');
  for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{65536}}) {
    SCOPED_TRACE(block);
    const auto lines = readAll(c132 + "\n" + c133 + "\r\n" + c140 + "\r" + "P9", block);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, c132);
    EXPECT_FALSE(lines[0].overflow);
    EXPECT_EQ(lines[1].text, c132);
    EXPECT_TRUE(lines[1].overflow);
    EXPECT_EQ(lines[2].text, c132);
    EXPECT_TRUE(lines[2].overflow);
    EXPECT_EQ(lines[3].text, "P9");
  }
  const auto lines = readAll(longLine + "\r\nP9", 65536);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, std::string(132, 'x'));
  EXPECT_EQ(lines[1].text, "P9");
}

// The reader passes text many bytes at a time: line ends must be found at
// every offset within those steps, and control characters that end no line
// (tab, NUL, 31, 127) or bytes above 127 next to a line end must not hide it.
TEST(LineReader, FindsLineEndsAtEveryOffsetAmongOtherControlCharacters) {
  const std::string filler("A\t \x1f\0 \x80\xff\x7f\x19\x1b~", 12);
  for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
    std::string bytes;
    std::vector<std::string> expected;
    for (std::size_t length = 0; length <= 90; ++length) {
      std::string line;
      for (std::size_t i = 0; i < length; ++i) line += filler[(i * 5 + length) % filler.size()];
      bytes += line + lineEnd;
      expected.push_back(line);
    }
    for (std::size_t block : {std::size_t{7}, std::size_t{33}, std::size_t{65536}}) {
      SCOPED_TRACE(::testing::Message() << "line end " << static_cast<int>(lineEnd[0]) << ", blocks of " << block);
      std::vector<std::string> texts;
      for (const ReadLine& read : readAll(bytes, block)) texts.push_back(read.text);
      EXPECT_EQ(texts, expected);
    }
  }
  for (std::size_t cut = 0; cut <= 40; ++cut) {
    SCOPED_TRACE(::testing::Message() << "Ctrl-Z after " << cut << " characters");
    const std::string text(cut, ' ');
    std::vector<std::string> texts;
    for (const ReadLine& read : readAll(text + "\x1a" + "P9\r\n", 65536)) texts.push_back(read.text);
    EXPECT_EQ(texts, cut == 0 ? std::vector<std::string>{} : std::vector<std::string>{text});
  }
}

}  // namespace
}  // namespace halvorn
