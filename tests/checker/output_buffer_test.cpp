// The checker's output buffer: small pieces gathered into few writes, a
// piece of 64 KiB or more written as it is, and every byte in the order
// written whatever the mix, partial writes continued.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checker/output_buffer.h"
#include "platform/fake_platform.h"

namespace halvorn::testing {
namespace {

TEST(OutputBuffer, EveryByteInOrderInFewWrites) {
  const std::string large(std::size_t{64} << 10, 'L');
  const std::string almost(large.size() - 1, 'a');
  const struct {
    const char* what;
    std::vector<std::string> pieces;
    std::size_t partialAt;  // the bytes the first write takes, 0 for all
    long writes;
  } rows[] = {
      {"small pieces, one write", {"x", "y", almost, "z"}, 0, 1},
      {"a large piece after small ones, and one after it", {"x", "y", large, "z"}, 0, 3},
      {"a large piece first", {large, "z", large}, 0, 3},
      {"a large piece written in part at first", {large, "z"}, 1000, 3},
      {"the buffer written in part at first", {"xyz", large}, 1, 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    FakePlatform platform;
    if (row.partialAt > 0) platform.failures = {{Call::WriteStandardOutput, 0, 0, row.partialAt}};
    std::string expected;
    {
      checker::OutputBuffer out(platform);
      for (const std::string& piece : row.pieces) {
        out.write(piece);
        expected += piece;
      }
      out.flush();
    }
    EXPECT_TRUE(platform.standardOutput == expected);
    const std::vector<Call> calls = platform.callKinds();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Call::WriteStandardOutput), row.writes);
  }
}

}  // namespace
}  // namespace halvorn::testing
