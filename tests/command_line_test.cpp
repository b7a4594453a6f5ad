#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace halvorn {
namespace {

struct SplitCase {
  const char* line;
  std::vector<std::string> arguments;
};

TEST(CommandLine, SplitsByTheLoaderRules) {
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
  }
}

}  // namespace
}  // namespace halvorn
