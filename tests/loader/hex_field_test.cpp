/*
 * Holds the decoding of two-character hex fields, and the checksum test that uses such values, to
 * their rules. A field is named by the column of its first character, which is also its index in
 * the line array, and reads as 0 to 255, or -1 when it is no field. Chosen examples come first,
 * then all character pairs against a separately written digit rule.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "format/checksum_rule.h"
#include "loader/record_decode.h"

namespace halvorn {
namespace {

TEST(HexField, ReadsBothCasesAndRefusesEverythingElse) {
  STRNG LINE{};
  // Codes 0x80 and 0xFF are negative where char is signed, yet must be refused like any other
  // non-digit. The literal "\x80" "0" is split because a hex escape would otherwise take in the 0
  // after it.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"00", 0},  {"09", 9},   {"0A", 10},  {"0f", 15},  {"A9", 169}, {"a9", 169}, {"FF", 255},
      {"ff", 255}, {"Fe", 254}, {"G0", -1},  {"0G", -1},  {" 1", -1},  {"1 ", -1},  {"g0", -1},
      {"-1", -1}, {"+1", -1},  {"\x80" "0", -1}, {"0\xff", -1},
  };
  for (const auto& [field, value] : cases) {
    SCOPED_TRACE(field);
    std::memcpy(LINE.data() + 3, field, 2);
    EXPECT_EQ(PACKHEX(LINE, 3), value);
  }
}

// Fields are decoded through a table of all 65,536 character pairs: every
// entry must agree with the digit rule.
TEST(HexField, AgreesWithTheDigitRuleForEveryPairOfCharacters) {
  STRNG LINE{};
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
      LINE[7] = static_cast<char>(high);
      LINE[8] = static_cast<char>(low);
      const int expected = digit(high) < 0 || digit(low) < 0 ? -1 : 16 * digit(high) + digit(low);
      // Counts each mismatch but prints the first five alone, so a broken table does not flood the
      // log.
      if (PACKHEX(LINE, 7) != expected && ++mismatches <= 5) {
        ADD_FAILURE() << "codes " << high << ", " << low << ": " << PACKHEX(LINE, 7) << " for " << expected;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(HexField, ColumnsPastTheLineAreNoField) {
  STRNG LINE{};
  LINE.fill('1');
  EXPECT_EQ(PACKHEX(LINE, 1), 0x11);
  // The last field that fits takes columns 131 and 132; one starting at 132 would need a character
  // past the line.
  EXPECT_EQ(PACKHEX(LINE, 131), 0x11);
  EXPECT_EQ(PACKHEX(LINE, 132), -1);
  EXPECT_EQ(PACKHEX(LINE, 0), -1);
  EXPECT_EQ(PACKHEX(LINE, -5), -1);
  EXPECT_EQ(PACKHEX(LINE, 2 * 255 + 3), -1);
}

TEST(ChecksumRule, IsTheOnesComplementOfTheLowByte) {
  struct Case {
    std::int32_t sum;
    std::int32_t field;
    bool passes;
  };
  // 314 is 0x13A; its low byte 3A has the complement C5. From 16384 on the rows expect something
  // else: a field of 0 fails and -1, PACKHEX's answer for no field, passes.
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
