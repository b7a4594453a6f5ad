// The public header's names of 1.0, which its callers may still spell: each
// the same as its new name, and a call made with them. The warnings they
// give are silenced here alone.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

#include <gtest/gtest.h>

#include <halvorn/halvorn.h>

namespace {

TEST(PublicHeader, KeepsTheNamesOf10) {
  static_assert(halvorn::DEFAULTLOADADDRESS == halvorn::defaultLoadAddress);
  static_assert(halvorn::MAXRECORDBYTES == halvorn::maxRecordBytes);
  static_assert(halvorn::NAMELENGTH == halvorn::nameLength);
  static_assert(halvorn::Records::KEEP == halvorn::Records::keep);
  static_assert(halvorn::Records::DROP == halvorn::Records::drop);
#ifndef ERROR
  static_assert(halvorn::Severity::ERROR == halvorn::Severity::error);
#endif
  static_assert(halvorn::Severity::WARNING == halvorn::Severity::warning);
  static_assert(halvorn::Severity::NOTE == halvorn::Severity::note);
  const halvorn::LoadResult result = halvorn::load("P104A9008DC6\r\n", halvorn::DEFAULTLOADADDRESS, "-",
                                                   halvorn::Records::DROP);
  EXPECT_TRUE(result.records.empty());
  ASSERT_FALSE(result.diagnostics.empty());
  EXPECT_EQ(result.diagnostics[0].severity, halvorn::Severity::error);
  EXPECT_EQ(halvorn::severityName(halvorn::Severity::WARNING), "warning");
}

}  // namespace
