// halvorn::writeObject: the records it builds, byte for byte where the
// shipped example shows them, what they load back to, and its argument checks.
#include <gtest/gtest.h>
#include <halvorn/halvorn.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "e2e/shipped_examples.h"

namespace halvorn::testing {
namespace {

// Brings a name to the fixed width the loader reports: "TOP" gains five spaces, and the empty name
// becomes eight.
std::array<char, nameLength> padded(std::string name) {
  name.resize(nameLength, ' ');
  std::array<char, nameLength> out{};
  std::copy_n(name.begin(), nameLength, out.begin());
  return out;
}

TEST(ObjectWriter, WritesTheShippedExampleAsItStands) {
  const std::vector<std::uint8_t> code = {0xA9, 0x00, 0x8D};
  const std::vector<EntryPoint> entries = {{0, "MAINPROG", 0}};
  // Covers the second and third code bytes, offsets 1 and 2.
  const std::vector<Fixup> fixups = {{1, 0x1234}};
  EXPECT_EQ(writeObject(code, entries, fixups), readBytes(EXAMPLES / "prog.obj"));
}

TEST(ObjectWriter, CutsCodeRecordsAtEveryEntryAndAtTheRecordSize) {
  const std::vector<std::uint8_t> code = {1, 2, 3, 4, 5};
  // Records follow the offsets, not the order given here: A at 0, B at 3, END at 5, just behind
  // the last byte. With at most two bytes a record the code splits into 1 2, then 3 alone because
  // B starts at the next byte, then 4 5. A P1 record opens with its data count plus one and closes
  // with the complement of the sum's low byte: 03+01+02 is 06, which gives F9.
  const std::vector<EntryPoint> entries = {{7, "B", 3}, {2, "A", 0}, {9, "END", 5}};
  EXPECT_EQ(writeObject(code, entries, {}, 2),
            "P402A       DC\r\nP1030102F9\r\nP10203FA\r\nP407B       D6\r\nP1030405F3\r\nP409END     7F\r\nP9\r\n");
}

struct RoundTrip {
  const char* what;
  std::size_t codeSize;
  std::vector<EntryPoint> entries;
  std::vector<Fixup> fixups;
  std::int64_t recordBytes;
  std::int32_t loadAddress;
};

TEST(ObjectWriter, WhatItWritesLoadsBackCleanWhereverTheCodeFits) {
  // The rows sit on the edges. With entries at 63 and 64, 200 bytes in records of at most 63 are
  // cut into 63, 1, 63, 63 and 10. Code may reach up to 65495, so the last row loads its 100 bytes
  // exactly 100 below that.
  const std::vector<RoundTrip> cases = {
      {"nothing at all", 0, {}, {}, 63, 0x2FA3},
      {"entries only", 0, {{0, "", 0}, {99, "TOP", 0}}, {}, 63, 0},
      {"one byte a record", 70, {{1, "one", 69}}, {{0, 0xFFFF}, {68, 1}}, 1, 0x2FA3},
      {"full records and a short one", 200, {{5, "FIVE", 63}, {6, "SIX", 64}}, {{63, 0xABCD}}, 63, 0x1000},
      {"overlapping fix-ups, the last one wins", 4, {}, {{0, 0x1111}, {1, 0x2222}, {2, 0x3333}}, 63, 0},
      {"a fix-up of the code's last byte and the byte past it", 4, {}, {{3, 0xABCD}}, 63, 0x2FA3},
      {"the whole store above address 0", 65495, {{0, "MAINPROG", 0}, {1, "LAST", 65495}}, {{65493, 0x0102}}, 63, 0},
      {"up to the free top", 100, {}, {}, 17, 65495 - 100},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> code(c.codeSize);
    // The counter wraps from 255 to 0, so byte i holds (7 + i) mod 256. Neighbours differ, and a
    // byte lost or moved by one place shows in the comparison.
    std::iota(code.begin(), code.end(), std::uint8_t{7});
    const std::string object = writeObject(code, c.entries, c.fixups, c.recordBytes);
    const LoadResult result = load(object, c.loadAddress);
    ASSERT_TRUE(result.loads);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(result.diagnostics.empty()) << result.diagnostics.front().code;
    std::vector<std::uint8_t> image = code;
    image.push_back(0);  // the byte past the code, which a fix-up may set
    // Applied in list order with the high byte first, so a later fix-up overwrites an earlier one:
    // the overlapping row ends as 11 22 33 33, then the 00 past the code.
    for (const Fixup& fixup : c.fixups) {
      image[static_cast<std::size_t>(fixup.offset)] = static_cast<std::uint8_t>(fixup.value >> 8);
      image[static_cast<std::size_t>(fixup.offset) + 1] = static_cast<std::uint8_t>(fixup.value);
    }
    EXPECT_EQ(result.image, image);
    ASSERT_EQ(result.entries.size(), c.entries.size());
    for (const EntryPoint& entry : c.entries) {
      const std::int32_t address = c.loadAddress + static_cast<std::int32_t>(entry.offset);
      const auto at = static_cast<std::size_t>(2 * entry.number);
      // The table holds addresses low byte first, the reverse of a fix-up. Entry 5 at offset 63
      // above 0x1000 has address 0x103F, so table[10] is 3F and table[11] is 10.
      EXPECT_EQ(result.table[at] | result.table[at + 1] << 8, address);
      const ProcedureEntry made{static_cast<std::int32_t>(entry.number), padded(entry.name), address};
      // Found by value, so the loader's order does not matter. The equal sizes checked above and
      // the distinct numbers within a row leave no room for an extra entry.
      EXPECT_NE(std::find(result.entries.begin(), result.entries.end(), made), result.entries.end());
    }
  }
}

TEST(ObjectWriter, ArgumentsItCannotWriteCleanAreRefusedByName) {
  struct Bad {
    std::size_t codeSize;
    std::vector<EntryPoint> entries;
    std::vector<Fixup> fixups;
    std::int64_t recordBytes;
    const char* message;
  };
  // Many rows lie one step past a limit. A fix-up takes two bytes, so offset 4 in four bytes of
  // code would need bytes 4 and 5, while the image ends with byte 4. An entry may stand at the
  // code's end, offset 4, so 5 is the first one refused.
  const std::vector<Bad> cases = {
      {4, {}, {}, 0, "recordBytes: 0 is outside 1..63"},
      {4, {}, {}, 64, "recordBytes: 64 is outside 1..63"},
      {65496, {}, {}, 63, "code: 65496 bytes do not fit the store, which holds 65495 above the load address at most"},
      {4, {{100, "X", 0}}, {}, 63, "entries: number 100 is outside 0..99"},
      {4, {{-1, "X", 0}}, {}, 63, "entries: number -1 is outside 0..99"},
      {4, {{3, "X", 0}, {3, "Y", 1}}, {}, 63, "entries: number 3 is given twice"},
      {4, {{3, "NINEBYTES", 0}}, {}, 63, "entries: entry 3: the name holds 9 bytes, more than 8"},
      {4, {{3, "A\rB", 0}}, {}, 63, "entries: entry 3: the name holds a CR, LF or Ctrl-Z"},
      {4, {{3, "A\n", 0}}, {}, 63, "entries: entry 3: the name holds a CR, LF or Ctrl-Z"},
      {4, {{3, "\x1a", 0}}, {}, 63, "entries: entry 3: the name holds a CR, LF or Ctrl-Z"},
      {4, {{3, "X", 5}}, {}, 63, "entries: entry 3: offset 5 lies outside the code's 4 bytes"},
      {4, {{3, "X", -1}}, {}, 63, "entries: entry 3: offset -1 lies outside the code's 4 bytes"},
      {4, {}, {{4, 0}}, 63, "fixups: offset 4: both bytes must lie in the image, the code's 4 bytes and the byte past them"},
      {4, {}, {{-1, 0}}, 63, "fixups: offset -1: both bytes must lie in the image, the code's 4 bytes and the byte past them"},
      {4, {}, {{0, 65536}}, 63, "fixups: value 65536 is outside 0..65535"},
      {4, {}, {{0, -1}}, 63, "fixups: value -1 is outside 0..65535"},
      {0, {}, {{0, 0}}, 63, "fixups: offset 0: both bytes must lie in the image, the code's 0 bytes and the byte past them"},
      // The extremes of every number: no check may overflow on its way to refusing them.
      {4, {}, {{INT64_MAX, 0}}, 63,
       "fixups: offset 9223372036854775807: both bytes must lie in the image, the code's 4 bytes and the byte past them"},
      {4, {}, {{INT64_MIN, 0}}, 63,
       "fixups: offset -9223372036854775808: both bytes must lie in the image, the code's 4 bytes and the byte past them"},
      {4, {}, {{0, INT64_MAX}}, 63, "fixups: value 9223372036854775807 is outside 0..65535"},
      {4, {}, {{0, INT64_MIN}}, 63, "fixups: value -9223372036854775808 is outside 0..65535"},
      {4, {{INT64_MAX, "X", 0}}, {}, 63, "entries: number 9223372036854775807 is outside 0..99"},
      {4, {{INT64_MIN, "X", 0}}, {}, 63, "entries: number -9223372036854775808 is outside 0..99"},
      {4, {{3, "X", INT64_MAX}}, {}, 63,
       "entries: entry 3: offset 9223372036854775807 lies outside the code's 4 bytes"},
      {4, {{3, "X", INT64_MIN}}, {}, 63,
       "entries: entry 3: offset -9223372036854775808 lies outside the code's 4 bytes"},
      {4, {}, {}, INT64_MAX, "recordBytes: 9223372036854775807 is outside 1..63"},
      {4, {}, {}, INT64_MIN, "recordBytes: -9223372036854775808 is outside 1..63"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.message);
    const std::vector<std::uint8_t> code(c.codeSize);
    try {
      (void)writeObject(code, c.entries, c.fixups, c.recordBytes);
      // Reached only if writeObject returns; the failure is recorded and the remaining rows still
      // run.
      ADD_FAILURE() << "no error";
    } catch (const ArgumentError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
      // The name from argument() must be the one that opens the message: for "recordBytes", 11
      // characters, the first 13 are compared, colon and space included.
      EXPECT_EQ(std::string(c.message).substr(0, error.argument().size() + 2), error.argument() + ": ");
    }
  }
}

}  // namespace
}  // namespace halvorn::testing
