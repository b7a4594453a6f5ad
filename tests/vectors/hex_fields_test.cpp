// The decodes of a code record's data fields: the one-by-one reference
// against the loader's field rule, and the decode of every vector path that
// this build runs on this processor against the reference.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "vectors/hex_fields.h"
#include "vectors/vector_paths.h"

namespace halvorn {
namespace {

struct Decoded {
  std::vector<std::uint8_t> bytes;
  std::int32_t sum = 0;
  bool valid = false;
  bool operator==(const Decoded&) const = default;
};

// Bytes written past the run's end would overwrite this.
constexpr std::uint8_t UNTOUCHED = 0xA5;
constexpr std::size_t GUARD = 40;

// Decodes `text` placed `offset` bytes into a buffer that ends with it, so
// that the address sanitizer sees any read past it, and checks that nothing
// is written past the run's bytes.
Decoded decode(const char* name, HexFields (*way)(const char*, std::size_t, std::uint8_t*), const std::string& text,
               std::size_t offset) {
  std::vector<char> buffer(offset + text.size());
  std::copy(text.begin(), text.end(), buffer.begin() + static_cast<std::ptrdiff_t>(offset));
  const std::size_t count = text.size() / 2;
  std::vector<std::uint8_t> bytes(count + GUARD, UNTOUCHED);
  const HexFields fields = way(buffer.data() + offset, count, bytes.data());
  for (std::size_t i = count; i < bytes.size(); ++i) {
    if (bytes[i] != UNTOUCHED) ADD_FAILURE() << name << " wrote byte " << i << " of a run of " << count;
  }
  bytes.resize(count);
  return {bytes, fields.sum, fields.valid};
}

Decoded decodeOneByOne(const std::string& text, std::size_t offset) {
  return decode("one by one", decodeHexFieldsOneByOne, text, offset);
}

TEST(HexFields, OneByOneWritesAndSumsEveryFieldAsTheCodeRecordRuleSays) {
  struct Case {
    std::string text;
    Decoded expected;
  };
  const Case cases[] = {
      {"", {{}, 0, true}},
      {"A9008D", {{0xA9, 0x00, 0x8D}, 0x136, true}},
      {"a9008d", {{0xA9, 0x00, 0x8D}, 0x136, true}},
      {"0f9AfE", {{0x0F, 0x9A, 0xFE}, 0x0F + 0x9A + 0xFE, true}},
      {std::string(128, 'f'), {std::vector<std::uint8_t>(64, 0xFF), 64 * 255, true}},
      // A field that is no hexadecimal byte is stored and summed as 0xFF.
      {"A9 08D", {{0xA9, 0xFF, 0x8D}, 0xA9 + 0xFF + 0x8D, false}},
      {"G0", {{0xFF}, 0xFF, false}},
      {std::string("0\0", 2), {{0xFF}, 0xFF, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(decodeOneByOne(c.text, 0), c.expected);
  }
}

// Characters just outside the digit ranges, in both cases and with the high
// bit set, and the ones a short line leaves past its end.
const std::string NEARMISSES = std::string("/:@G`g \x7f\x80\xb0\xc1\xe1\xff\x10\x19\x11") + '\0';

std::string randomDigits(std::mt19937& random, std::size_t length) {
  const std::string digits = "0123456789ABCDEFabcdef";
  std::string text(length, '0');
  for (char& c : text) c = digits[random() % digits.size()];
  return text;
}

TEST(HexFields, EveryDecodeAgreesWithOneByOneForEveryCountAndAlignment) {
  std::mt19937 random(12);
  for (std::size_t count = 0; count <= 64; ++count) {
    for (std::size_t offset = 0; offset < 32; ++offset) {
      const std::string digits = randomDigits(random, 2 * count);
      std::vector<std::string> texts = {digits};
      for (std::size_t at = 0; at < digits.size(); ++at) {
        texts.push_back(digits);
        texts.back()[at] = NEARMISSES[(count + offset + at) % NEARMISSES.size()];
      }
      for (const std::string& text : texts) {
        const Decoded expected = decodeOneByOne(text, offset);
        for (const VectorPath& path : runningVectorPaths()) {
          if (decode(path.name, path.decodeHexFields, text, offset) != expected) {
            ADD_FAILURE() << path.name << " differs for \"" << text << "\" at offset " << offset;
            return;
          }
        }
      }
    }
  }
}

TEST(HexFields, EveryDecodeAgreesWithOneByOneForEveryCharacterInEveryColumn) {
  std::mt19937 random(63);
  const std::string digits = randomDigits(random, 2 * 63);
  for (int code = 0; code < 256; ++code) {
    for (std::size_t at = 0; at < digits.size(); ++at) {
      std::string text = digits;
      text[at] = static_cast<char>(code);
      const Decoded expected = decodeOneByOne(text, 5);
      for (const VectorPath& path : runningVectorPaths()) {
        if (decode(path.name, path.decodeHexFields, text, 5) != expected) {
          ADD_FAILURE() << path.name << " differs for code " << code << " at " << at;
          return;
        }
      }
    }
  }
}

}  // namespace
}  // namespace halvorn
