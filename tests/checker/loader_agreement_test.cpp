// The checker and the loader on a few thousand random object files from a
// fixed seed: made of records, near-records and noise, so that every rule
// meets both valid and broken input.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "loader_agreement.h"
#include "record_builders.h"

namespace halvorn::testing {
namespace {

class RandomObjects {
 public:
  explicit RandomObjects(std::uint32_t seed) : random_(seed) {}

  std::string file() {
    std::string object;
    const int lines = below(12);
    for (int i = 0; i < lines; ++i) object += lineOf() + lineEnd();
    if (below(8) == 0) object += '\x1a' + lineOf();
    return object;
  }

  std::int32_t address() {
    switch (below(5)) {
      case 0: return 0x2FA3;
      case 1: return 0xFFFF - below(80);  // near the top, where the store check bites
      case 2: return 0xFFD7 - below(6);   // a few bytes below the last PC allowed
      case 3: return below(64);
      default: return below(65536);
    }
  }

  std::size_t blockSize() { return 1 + static_cast<std::size_t>(below(24)); }

 private:
  int below(int limit) { return static_cast<int>(random_() % static_cast<std::uint32_t>(limit)); }

  std::vector<int> bytes(int most) {
    std::vector<int> values(static_cast<std::size_t>(below(most + 1)));
    for (int& value : values) value = below(256);
    return values;
  }

  std::string record() {
    switch (below(5)) {
      case 0: return codeRecord(bytes(below(4) == 0 ? 63 : 4));
      case 1: return fixupRecord(below(4) == 0 ? below(65536) : below(16), below(65536));
      case 2: {
        std::string name;
        for (int i = 0; i < 8; ++i) name += static_cast<char>(below(4) == 0 ? below(256) : 'A' + below(26));
        return procedureRecord(below(4) == 0 ? below(256) : below(4), name);
      }
      case 3: return "P9";
      default: return "P101FE";
    }
  }

  // A record, often damaged on the way; or a line that only looks like one.
  std::string lineOf() {
    std::string text = record();
    switch (below(10)) {
      case 0: text[static_cast<std::size_t>(below(static_cast<int>(text.size())))] = static_cast<char>(below(256)); break;
      case 1: text.resize(static_cast<std::size_t>(below(static_cast<int>(text.size()) + 1))); break;
      case 2: text += std::string(static_cast<std::size_t>(below(140)), 'x'); break;
      case 3: text = (below(2) == 0 ? " " : "p") + text; break;
      case 4: text[1] = static_cast<char>('0' + below(10)); break;
      case 5: {
        text.clear();
        for (int n = below(20); n > 0; --n) text += static_cast<char>(below(256));
        break;
      }
      default: break;
    }
    return text;
  }

  std::string lineEnd() {
    switch (below(5)) {
      case 0: return "\n";
      case 1: return "\r";
      case 2: return "";
      default: return "\r\n";
    }
  }

  std::mt19937 random_;
};

TEST(LoaderAgreement, OnRandomObjectFiles) {
  RandomObjects random(20261222);
  for (int i = 0; i < 3000; ++i) {
    const std::string object = random.file();
    const std::int32_t address = random.address();
    const std::string found = disagreement(object, address, random.blockSize());
    ASSERT_EQ(found, "") << "file " << i << " at " << address << ": " << ::testing::PrintToString(object);
  }
}

TEST(LoaderAgreement, OnTheSmallestFiles) {
  for (const std::string object : {"", "\r", "\n", "\x1a", "P", "P1", "P9", "P2", "P4", "P100", "P101FE"}) {
    EXPECT_EQ(disagreement(object, 0x2FA3, 1), "") << ::testing::PrintToString(object);
  }
}

}  // namespace
}  // namespace halvorn::testing
