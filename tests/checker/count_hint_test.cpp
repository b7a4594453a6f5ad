// The count named beside a code record's fault: named for a count mistyped,
// and only where the loader would load the line with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "collected_check.h"
#include "record_builders.h"

namespace halvorn::testing {
namespace {

// The count that the checker names for the code record `text`, the only
// line before the end record, loaded at `address`; 0 for none.
CountThatChecks countNamed(const std::string& text, std::int32_t address) {
  const CollectedCheck check = checkObject(text + "\r\nP9\r\n", address);
  const checker::RecordExplanation* record = check.recordOn(1);
  if (record == nullptr || record->faultCount == 0) return {};
  const checker::Diagnostic& fault = record->faults[0];
  return {static_cast<std::int32_t>(fault.argument<"otherCount">()),
          static_cast<std::int32_t>(fault.argument<"otherSum">())};
}

// True when the loader itself loads `text`, the only line before the end record.
bool loads(const std::string& text, std::int32_t address) {
  FakePlatform platform = fakeWithObject(text + "\r\nP9\r\n", {std::to_string(address)});
  return runOnFake(platform).status == 0;
}

TEST(CountHint, NoneWhereNoOtherCountLoads) {
  const struct {
    const char* why;
    std::string text;
    std::int32_t address;
  } rows[] = {
      // The count that the digits fit would leave PC among the top positions.
      {"store", "P103A9008DC5", 0xFFD5},
      // The digits fit the count given: a slip in a byte, not in the count.
      {"data slip", "P104A9008DC6", 0x2FA3},
      // The digits fit count 4, whose checksum does not match either.
      {"no match", "P103A9008DC6", 0x2FA3},
      // A letter where a digit should be is a slip, not the end of the data.
      {"letter", "P104A9OO8DC5", 0x2FA3},
      {"letter after the digits", "P105A9008DC5x", 0x2FA3},
      // Digits that no count reaches, and counts that are faults of their own.
      {"too long", "P140" + std::string(128, '0') + "C0", 0x2FA3},
      {"count zero", "P100A9008DC5", 0x2FA3},
      {"count too large", "P141" + std::string(130, '0'), 0x2FA3},
      // The digits end on a half field: no count ends there.
      {"odd end", "P103A9008DC", 0x2FA3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(countNamed(row.text, row.address).count, 0);
  }
}

// Code records of random bytes with their count mistyped or their line
// changed after the record, at addresses near the top of the store too.
TEST(CountHint, EveryCountNamedLoadsAndEveryCountMistypedIsFound) {
  std::mt19937 random(20261223);
  const auto below = [&random](int limit) { return static_cast<int>(random() % static_cast<std::uint32_t>(limit)); };
  int named = 0;
  for (int i = 0; i < 3000; ++i) {
    std::vector<int> bytes(static_cast<std::size_t>(below(4) == 0 ? below(64) : below(6)));
    for (int& byte : bytes) byte = below(256);
    const std::string right = codeRecord(bytes);
    const std::int32_t address = below(3) == 0 ? 0xFFD8 - below(70) : below(65536);
    const int count = static_cast<int>(bytes.size()) + 1;
    std::string text = right;
    const int shift = below(7) - 3;
    if (shift != 0 && count + shift >= 0) text.replace(2, 2, hexByte(count + shift));
    const int change = below(4);
    switch (change) {
      case 0: text += " ; comment"; break;
      case 1: text += hexByte(below(256)); break;
      case 2: text.resize(text.size() - static_cast<std::size_t>(below(static_cast<int>(text.size()) - 3))); break;
      default: break;  // the count alone
    }
    SCOPED_TRACE(text + " at " + std::to_string(address));
    const CountThatChecks other = countNamed(text, address);
    if (other.count > 0) {
      ++named;
      std::string mended = text;
      mended.replace(2, 2, hexByte(other.count));
      EXPECT_TRUE(loads(mended, address)) << mended;
      EXPECT_EQ(hexByte(other.checksum), mended.substr(static_cast<std::size_t>(2 * other.count + 2), 2));
    } else if ((change == 0 || change == 3) && shift != 0 && count + shift > 0 && count + shift <= 64 &&
               loads(right, address) && !loads(text, address)) {
      // Only the count mistyped, a record of a count that can be read, and
      // the right one loads.
      ADD_FAILURE() << "the right count " << count << " is not named";
    }
  }
  EXPECT_GT(named, 300) << "the files should often hold a mistyped count";
}

}  // namespace
}  // namespace halvorn::testing
