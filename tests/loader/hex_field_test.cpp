#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string_view>

#include "loader/checksum_rule.h"
#include "platform/fake_platform.h"
#include "state/loader_state.h"

namespace halvorn {
namespace {

TEST(HexField, ReadsBothCasesAndRefusesEverythingElse) {
  testing::FakePlatform platform;
  const auto state = std::make_unique<LoaderState>(platform);
  const std::pair<const char*, std::int32_t> cases[] = {
      {"00", 0},  {"09", 9},   {"0A", 10},  {"0f", 15},  {"A9", 169}, {"a9", 169}, {"FF", 255},
      {"ff", 255}, {"Fe", 254}, {"G0", -1},  {"0G", -1},  {" 1", -1},  {"1 ", -1},  {"g0", -1},
      {"-1", -1}, {"+1", -1},  {"\x80" "0", -1}, {"0\xff", -1},
  };
  for (const auto& [field, value] : cases) {
    SCOPED_TRACE(field);
    std::memcpy(state->LINE.data() + 3, field, 2);
    EXPECT_EQ(state->PACKHEX(3), value);
  }
}

// Fields are decoded through a table of all 65,536 character pairs: every
// entry must agree with the digit rule.
TEST(HexField, AgreesWithTheDigitRuleForEveryPairOfCharacters) {
  testing::FakePlatform platform;
  const auto state = std::make_unique<LoaderState>(platform);
  const auto digit = [](int code) {
    const std::string_view upper = "0123456789ABCDEF", lower = "0123456789abcdef";
    const std::size_t at = upper.find(static_cast<char>(code));
    if (code != 0 && at != std::string_view::npos) return static_cast<int>(at);
    const std::size_t atLower = lower.find(static_cast<char>(code));
    return code != 0 && atLower != std::string_view::npos ? static_cast<int>(atLower) : -1;
  };
  int mismatches = 0;
  for (int high = 0; high < 256; ++high) {
    for (int low = 0; low < 256; ++low) {
      state->LINE[7] = static_cast<char>(high);
      state->LINE[8] = static_cast<char>(low);
      const int expected = digit(high) < 0 || digit(low) < 0 ? -1 : 16 * digit(high) + digit(low);
      if (state->PACKHEX(7) != expected && ++mismatches <= 5) {
        ADD_FAILURE() << "codes " << high << ", " << low << ": " << state->PACKHEX(7) << " for " << expected;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(HexField, ColumnsPastTheLineAreNoField) {
  testing::FakePlatform platform;
  const auto state = std::make_unique<LoaderState>(platform);
  state->LINE.fill('1');
  EXPECT_EQ(state->PACKHEX(1), 0x11);
  EXPECT_EQ(state->PACKHEX(131), 0x11);
  EXPECT_EQ(state->PACKHEX(132), -1);
  EXPECT_EQ(state->PACKHEX(0), -1);
  EXPECT_EQ(state->PACKHEX(-5), -1);
  EXPECT_EQ(state->PACKHEX(2 * 255 + 3), -1);
}

TEST(ChecksumRule, IsTheOnesComplementOfTheLowByte) {
  struct Case {
    std::int32_t sum;
    std::int32_t field;
    bool passes;
  };
  const Case cases[] = {
      {314, 0xC5, true},  {314, 0xC4, false}, {0, 0xFF, true},  {0, 0x00, false}, {605, 0xA2, true},
      {69, 0xBA, true},   {255, 0x00, true},  {256, 0xFF, true}, {16383, 0, true}, {16384, 0, false},
      {16384, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sum);
    EXPECT_EQ(checksumPasses(c.sum, c.field), c.passes);
  }
}

}  // namespace
}  // namespace halvorn
