#include "run/base_name.h"

#include <gtest/gtest.h>

#include <string>

#include "code_page_932.h"

namespace halvorn {
namespace {

struct BaseNameCase {
  const char* name;
  const char* separators;
  const char* base;
};

TEST(BaseName, StopsAtTheFirstDotOfTheLastComponent) {
  const BaseNameCase cases[] = {
      {"prog.obj", "/", "prog"},
      {"a.b.c", "/", "a"},
      {"prog", "/", "prog"},
      {"sub.dir/prog.obj", "/", "sub.dir/prog"},
      {"sub.dir/prog", "/", "sub.dir/prog"},
      {"./prog.obj", "/", "./prog"},
      {"../obj/prog.obj", "/", "../obj/prog"},
      {"/abs/x.y/p.o", "/", "/abs/x.y/p"},
      {"dir\\prog.obj", "/", "dir\\prog"},
      {"", "/", ""},
      {"C:\\work.v2\\prog.obj", "\\/:", "C:\\work.v2\\prog"},
      {".\\prog.obj", "\\/:", ".\\prog"},
      {"..\\obj\\prog.obj", "\\/:", "..\\obj\\prog"},
      {"sub.dir/prog.obj", "\\/:", "sub.dir/prog"},
      {"C:prog.v1.obj", "\\/:", "C:prog"},
      {"D:x.y\\prog", "\\/:", "D:x.y\\prog"},
  };
  for (const BaseNameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(outputBaseName(c.name, c.separators, ""), c.base);
  }
}

TEST(BaseName, StepsOverTwoByteCharactersWhole) {
  const std::string leads = testing::codePage932LeadBytes();
  const std::string table = testing::TRAIL5C;  // one character, its second byte that of "\"
  const struct {
    std::string name;
    std::string base;
  } cases[] = {
      {table + ".obj", table},
      // Split by bytes, these would lose the first "." or find none.
      {"a." + table + ".obj", "a"},
      {"x.y" + table + "z", "x"},
      {"dir\\a." + table + ".obj", "dir\\a"},
      // In a directory part, followed by a real separator.
      {table + ".d\\a." + table + ".obj", table + ".d\\a"},
      {"d" + table + "\\p.obj", "d" + table + "\\p"},
      // A lead byte at the end has no second byte to take.
      {"prog.o\x95", "prog"},
      {"a.b\\\x95", "a.b\\\x95"},
      // $B1 is a character of its own, so the "\" after it is a separator.
      {"a.\xB1\\x", "a.\xB1\\x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(outputBaseName(c.name, "\\/:", leads), c.base);
  }
  // Without lead bytes a name is split byte by byte, as on POSIX.
  EXPECT_EQ(outputBaseName("a." + table + ".obj", "\\/:", ""), "a." + table);
  EXPECT_EQ(outputBaseName("a." + table + ".obj", "/", ""), "a");
}

}  // namespace
}  // namespace halvorn
