/*
 * Checks how a command line is split into arguments, by running tables of lines through the
 * splitter and comparing the results. One table goes through both the narrow and the wide form, so
 * the two must agree on separators and quotes. The later tests read the split arguments directly,
 * for characters beyond ASCII and for the mark that tells a wildcard outside quotes from a quoted
 * one.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace halvorn {
namespace {

struct SplitCase {
  const char* line;
  std::vector<std::string> arguments;
};

TEST(CommandLine, SplitsByTheLoaderRules) {
  // A quote only switches quoting on or off and a backslash escapes nothing: "a"" b" closes and
  // reopens within one argument, giving a b, and "x\"y gives x\y.
  const SplitCase cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"loader", {"loader"}},
      {"loader prog.obj", {"loader", "prog.obj"}},
      {"  loader \t prog.obj   $1000  ", {"loader", "prog.obj", "$1000"}},
      {"loader\x01prog.obj\x1f" "x", {"loader", "prog.obj", "x"}},
      {"\"C:\\Program Files\\loader.exe\" a", {"C:\\Program Files\\loader.exe", "a"}},
      {"loader \"my prog.obj\"", {"loader", "my prog.obj"}},
      {"loader my\" \"prog.obj", {"loader", "my prog.obj"}},
      {"loader \"\" 4096", {"loader", "", "4096"}},
      {"loader a\"\"b", {"loader", "ab"}},
      {"loader \"a\"\" b\"", {"loader", "a b"}},
      {"loader \"open to the end", {"loader", "open to the end"}},
      {"loader C:\\dir\\ \"x\\\"y", {"loader", "C:\\dir\\", "x\\y"}},
      {"loader \"\"\"\"", {"loader", ""}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(splitCommandLine(c.line), c.arguments);
    // The same rules on wide characters, which Windows hands over.
    const std::string_view narrow(c.line);
    // Copying character by character keeps the values only because the table is pure ASCII; the
    // narrowing below relies on it too.
    const std::wstring wide(narrow.begin(), narrow.end());
    std::vector<std::string> wideTexts;
    for (const SplitArgument<wchar_t>& argument : splitArguments(std::wstring_view(wide))) {
      wideTexts.emplace_back(argument.text.begin(), argument.text.end());
    }
    EXPECT_EQ(wideTexts, c.arguments);
  }
}

TEST(CommandLine, WideCharactersAboveTheSeparatorsAreText) {
  // U+0120 and U+2009 are no separators, though their low bytes are.
  const std::wstring line = L"loader a\u0120b c\u2009d \u03A9mega.obj";
  const std::vector<SplitArgument<wchar_t>> arguments = splitArguments(std::wstring_view(line));
  // Cutting characters to their low bytes would split at $20 and $09 and give six arguments.
  ASSERT_EQ(arguments.size(), 4u);
  EXPECT_EQ(arguments[1].text, L"a\u0120b");
  EXPECT_EQ(arguments[2].text, L"c\u2009d");
  EXPECT_EQ(arguments[3].text, L"\u03A9mega.obj");
}

TEST(CommandLine, MarksWildcardsOutsideQuotesOnly) {
  struct Case {
    const char* line;
    bool pattern;  // of the one argument after the program's name
  };
  // In "a""*" the second pair of quotes reopens quoting, so the star is still quoted.
  const Case cases[] = {
      {"loader *.obj", true},
      {"loader pr?g.obj", true},
      {"loader \"my dir\"\\*.obj", true},
      {"loader \"*.obj\"", false},
      {"loader \"pr?g.obj", false},
      {"loader \"a\"\"*\"", false},
      {"loader prog.obj", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<SplitArgument<char>> arguments = splitArguments(std::string_view(c.line));
    // Must stop the test on failure, since both elements are indexed next.
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_FALSE(arguments[0].pattern);
    EXPECT_EQ(arguments[1].pattern, c.pattern);
  }
}

}  // namespace
}  // namespace halvorn
