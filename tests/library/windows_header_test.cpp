// The public header after <windows.h>, as a Windows program includes it:
// every macro of the system's headers defined (ERROR, min and max among
// them), none of NOGDI, NOMINMAX or WIN32_LEAN_AND_MEAN.
#include <windows.h>

#include <gtest/gtest.h>

#include <halvorn/halvorn.h>

namespace {

TEST(PublicHeader, CompilesAfterWindowsH) {
  const halvorn::LoadResult result = halvorn::load("P104A9008DC6\r\n", halvorn::defaultLoadAddress);
  EXPECT_FALSE(result.loads);
  ASSERT_FALSE(result.diagnostics.empty());
  EXPECT_EQ(result.diagnostics[0].severity, halvorn::Severity::error);
  EXPECT_EQ(halvorn::severityName(halvorn::Severity::warning), "warning");
  // The system's own ERROR is still its own.
  EXPECT_EQ(ERROR, 0);
}

}  // namespace
