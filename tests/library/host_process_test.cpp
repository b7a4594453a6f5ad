// A library call inside another program leaves that program's process as
// it found it: the loader program's own start-up (SIGPIPE ignored, closed
// standard descriptors filled) is not the host's.
#include <gtest/gtest.h>
#include <halvorn/halvorn.h>

#include <csignal>
#include <filesystem>

#include "e2e/shipped_examples.h"

namespace halvorn::testing {
namespace {

TEST(LibraryHost, LoadFileLeavesTheHostsSignalsAsTheyWere) {
  struct sigaction before {};
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  ASSERT_EQ(sigaction(SIGPIPE, &plain, &before), 0);
  EXPECT_TRUE(loadFile((EXAMPLES / "prog.obj").string(), 0x2FA3).loads);
  struct sigaction after {};
  ASSERT_EQ(sigaction(SIGPIPE, &before, &after), 0);
  EXPECT_EQ(after.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace halvorn::testing
