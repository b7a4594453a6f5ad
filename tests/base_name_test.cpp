#include "base_name.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(outputBaseName(c.name, c.separators), c.base);
  }
}

}  // namespace
}  // namespace halvorn
