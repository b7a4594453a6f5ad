// What a tool author reaches for next: every image a load gives written
// again, the record writer and its checksum, records visited one at a
// time, the image files read back, the image summed up and dumped, the two
// faces of an entry, the load address syntax, and the kinds of argument
// every call takes.
#include <gtest/gtest.h>
#include <halvorn/halvorn.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/shipped_examples.h"
#include "example_facts.h"

namespace halvorn::testing {
namespace {

const std::filesystem::path CORPORA = HALVORN_FUZZ_CORPORA;

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Writes the image of `result`, loaded at `at`, again for `to`: the same
// image and the table's entries as far from its start as before.
void expectWrittenAgain(const LoadResult& result, std::int32_t at, std::int32_t to) {
  // Entry addresses are absolute, so they have to move with the image: from 0x2FA3 to 0x1000, an
  // entry at 0x2FB3 goes to 0x1010. The image's own bytes are not adjusted.
  std::vector<ProcedureEntry> moved = result.entries;
  for (ProcedureEntry& entry : moved) entry.address += to - at;
  const LoadResult again = load(writeImage(result.image, moved, to), to, "again.obj", Records::drop);
  ASSERT_TRUE(again.loads);
  EXPECT_EQ(again.image, result.image);
  EXPECT_EQ(again.entries, moved);
  // The one image no object file gives clean: a lone byte other than 0, set by a fix-up past the image.
  if (result.image.size() > 1 || result.image[0] == 0) {
    EXPECT_TRUE(again.diagnostics.empty());
  }
}

TEST(ImageRoundTrip, EveryExampleAndSeedThatLoadsIsWrittenAgainToTheSameImageAndTable) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const ExampleFacts& example : shippedExamples()) files.emplace_back(example.name, example.object);
  for (const auto& corpus : std::filesystem::directory_iterator(CORPORA)) {
    for (const auto& seed : std::filesystem::directory_iterator(corpus.path())) {
      files.emplace_back(seed.path().string(), readBytes(seed.path()));
    }
  }
  // Files that do not load are skipped, so this count is what shows that the loop tested
  // something.
  int loaded = 0;
  for (const auto& [name, object] : files) {
    for (const std::int32_t at : {0x2FA3, 0, 0xFF00}) {
      const LoadResult result = load(object, at, name, Records::drop);
      if (!result.loads) continue;
      SCOPED_TRACE(name + " at " + std::to_string(at));
      ++loaded;
      expectWrittenAgain(result, at, at);
      // The highest start that keeps the image's last byte at or below 65495: 65492 for an image
      // of 4 bytes. The second round writes the image for 0x1000, or for this address if the image
      // has more than 61400 bytes and would not fit from there.
      const auto top = static_cast<std::int32_t>(65495 - (result.image.size() - 1));
      expectWrittenAgain(result, at, std::min(0x1000, top));
    }
  }
  EXPECT_GT(loaded, 0);
}

TEST(ImageRoundTrip, TheFixupOfTheBytePastTheCodeIsWritten) {
  const LoadResult result = load(readBytes(EXAMPLES / "fixup.obj"));
  ASSERT_TRUE(result.loads);
  const std::span<const std::uint8_t> image = result.image;
  // The image is the code and one byte past it, so size - 2 is the offset of the last code byte. A
  // fix-up there sets two bytes, that one and the byte past the code.
  const auto last = static_cast<std::int64_t>(image.size()) - 2;
  // The code is handed over without its last image byte, which must come back through the fix-up.
  // The value takes the lower address as its high byte, as 0x1234 at offset 1 gives 12 34 in the
  // image.
  const std::string written =
      writeObject(image.first(image.size() - 1), {}, {{last, image[image.size() - 2] << 8 | image.back()}});
  EXPECT_EQ(load(written).image, result.image);
  EXPECT_TRUE(load(written).diagnostics.empty());
}

TEST(RecordWriter, WritesEachRecordAsTheLoaderReadsIt) {
  EXPECT_EQ(codeRecord(std::vector<std::uint8_t>{0xA9, 0x00, 0x8D}), "P104A9008DC5");
  // The count includes the checksum byte, so a record of no code has count 01, and FE is the
  // complement of 01.
  EXPECT_EQ(codeRecord({}), "P101FE");
  EXPECT_EQ(fixupRecord(1, 0x1234), "P200011234B8");
  EXPECT_EQ(fixupRecord(0xFFFF, 0xFFFF), "P2FFFFFFFF03");
  EXPECT_EQ(entryRecord(0, "MAINPROG"), "P400MAINPROGA2");
  // Short names are filled with blanks to 8 characters, and the blanks count in the checksum: 03,
  // MAIN and four blanks add up to 0x1A8, and the complement of A8 is 57.
  EXPECT_EQ(entryRecord(3, "MAIN"), "P403MAIN    57");
  EXPECT_EQ(endRecord(), "P9");
  // The bytes add up to 0x13A; the low byte 3A is kept and its complement is C5.
  EXPECT_EQ(recordChecksum({0x04, 0xA9, 0x00, 0x8D}), 0xC5);
  // A sum far beyond one byte: 256 times 0xFF is 0xFF00, whose low byte 00 has the complement FF.
  EXPECT_EQ(recordChecksum(std::vector<std::uint8_t>(256, 0xFF)), 0xFF);
  const std::string object = entryRecord(0, "MAINPROG") + "\r\n" + codeRecord(std::vector<std::uint8_t>{0xA9, 0x00, 0x8D}) + "\r\n" +
                             fixupRecord(1, 0x1234) + "\r\n" + endRecord() + "\r\n";
  EXPECT_EQ(object, readBytes(EXAMPLES / "prog.obj"));
}

TEST(RecordWriter, FieldsOutsideTheRecordsAreRefusedByName) {
  struct Bad {
    std::function<void()> call;
    const char* message;
  };
  // One byte more than a code record takes. The first case captures it by reference, so it has to
  // outlive the calls in the loop below.
  const std::vector<std::uint8_t> tooMany(64);
  const std::vector<Bad> cases = {
      {[&] { (void)codeRecord(tooMany); }, "bytes: 64 is outside 0..63"},
      {[] { (void)fixupRecord(-1, 0); }, "offset: -1 is outside 0..65535"},
      {[] { (void)fixupRecord(0, 65536); }, "value: 65536 is outside 0..65535"},
      {[] { (void)entryRecord(100, "X"); }, "number: 100 is outside 0..99"},
      {[] { (void)entryRecord(1, "NINEBYTES"); }, "name: the name holds 9 bytes, more than 8"},
      {[] { (void)entryRecord(1, "A\x1a"); }, "name: the name holds a CR, LF or Ctrl-Z"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const ArgumentError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(RecordVisitor, SeesEveryRecordTheLoadKeepsAndKeepsNone) {
  for (const ExampleFacts& example : shippedExamples()) {
    SCOPED_TRACE(example.name);
    const LoadResult kept = load(example.object, example.loadAddress, example.name);
    std::vector<Record> seen;
    const auto keep = [&](const Record& record) { seen.push_back(record); };
    LoadResult visited = visitRecords(example.object, keep, example.loadAddress, example.name);
    EXPECT_TRUE(visited.records.empty());
    EXPECT_EQ(seen, std::vector<Record>(kept.records.begin(), kept.records.end()));
    // The kept records are put in so that a single comparison covers every other field of the two
    // results.
    visited.records = kept.records;
    EXPECT_EQ(visited, kept);
    // The visitor appends to this same vector, so without the clear the next count would include
    // the records of the first visit.
    seen.clear();
    (void)visitFileRecords(EXAMPLES / (example.name + ".obj"), keep, example.loadAddress);
    EXPECT_EQ(seen.size(), kept.records.size());
  }
}

TEST(RecordVisitor, AnExceptionFromTheVisitEndsTheLoad) {
  int calls = 0;
  const auto stop = [&](const Record& record) {
    ++calls;
    if (record.line == 2) throw std::runtime_error("enough");
  };
  EXPECT_THROW((void)visitRecords(readBytes(EXAMPLES / "procedures.obj"), stop), std::runtime_error);
  EXPECT_EQ(calls, 2);
  // A visitor that holds no function is refused as a bad argument, although the object text itself
  // is a plain end record.
  EXPECT_THROW((void)visitRecords("P9", RecordVisitor{}), ArgumentError);
}

TEST(RecordList, ReadsBackEveryFieldOfEveryRecordKept) {
  const LoadResult result = load(std::string_view("P400MAINPROGA2\r\nP104A9008DC6\r\nP2GG\r\nP9\r\n"));
  ASSERT_EQ(result.records.size(), 4u);
  const Record code = result.records.at(1);
  EXPECT_EQ(code.type, '1');
  EXPECT_EQ(code.address, 0x2FA3);
  EXPECT_EQ(code.data, (std::vector<std::uint8_t>{0xA9, 0x00, 0x8D}));
  EXPECT_EQ(code.checksum, (Checksum{0xC6, 0xC5}));
  EXPECT_TRUE(code.error.has_value());
  EXPECT_EQ(code.column, 11);
  EXPECT_EQ(result.records[0].entry->name, (std::array<char, 8>{'M', 'A', 'I', 'N', 'P', 'R', 'O', 'G'}));
  EXPECT_TRUE(result.records[2].afterStop);
  EXPECT_FALSE(result.records[2].checksum.found.has_value());
  EXPECT_THROW((void)result.records.at(4), std::out_of_range);
  RecordList copy;
  for (const Record& record : result.records) copy.push_back(record);
  EXPECT_EQ(copy, result.records);
  Record reused;
  result.records.read(1, reused);
  EXPECT_EQ(reused, code);
  // The same object is filled a second time, now from an entry record. The data and address left
  // by the code record must be gone, or a caller reusing one Record would see fields of the record
  // before.
  result.records.read(0, reused);
  EXPECT_TRUE(reused.data.empty() && reused.entry.has_value() && !reused.address.has_value());
}

TEST(ImageFiles, ReadBackWhatTheLoaderWrote) {
  for (const ExampleFacts& example : shippedExamples()) {
    // A failed load leaves no image, and readImage refuses an empty one.
    if (example.image.empty()) continue;
    SCOPED_TRACE(example.name);
    const Image image = readImage(example.image, example.loadAddress);
    EXPECT_EQ(image.first, example.loadAddress);
    EXPECT_EQ(image.last, example.loadAddress + static_cast<std::int32_t>(example.image.size()) - 1);
    EXPECT_EQ(image.bytes, example.image);
    const TableAddresses table = readTable(example.table);
    for (const ProcedureEntry& entry : load(example.object, example.loadAddress).entries) {
      // The table is indexed by the entry's number, not by the order in which entries were
      // declared.
      EXPECT_EQ(table[static_cast<std::size_t>(entry.number)], entry.address);
    }
  }
  // An image file has no marking of its own, so the text of an object file is read as an image
  // like other bytes.
  EXPECT_EQ(readImageFile(EXAMPLES / "prog.obj", 0).bytes, bytesOf(readBytes(EXAMPLES / "prog.obj")));
}

TEST(ImageFiles, BytesNoLoaderWritesAreRefused) {
  // In the second case 41 bytes from 65495 would end exactly at 65535, inside the store; the limit
  // that refuses them is the loader's lower one, which leaves room for 1 byte.
  const struct {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[] { (void)readImage(std::vector<std::uint8_t>{}); }, "bytes: holds no byte"},
      {[] { (void)readImage(std::vector<std::uint8_t>(41), 65495); }, "bytes: holds 41 bytes: an image file for load address 65495 holds at most 1"},
      {[] { (void)readImage(std::vector<std::uint8_t>(1), 65536); }, "loadAddress: 65536 is outside 0..65535"},
      {[] { (void)readTable(std::vector<std::uint8_t>(199)); }, "bytes: holds 199 bytes"},
      {[] { (void)readTableFile(EXAMPLES / "prog.obj"); }, "path: holds 48 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const ArgumentError& error) {
      // Just the front is compared, since a message may go on after the words listed here.
      EXPECT_EQ(std::string(error.what()).substr(0, std::string(c.message).size()), c.message);
    }
  }
  EXPECT_THROW((void)readTableFile(EXAMPLES / "no-such.proc"), FileError);
}

TEST(ImageInfoAndDump, SumUpWhatTheImageHolds) {
  const LoadResult result = load(readBytes(EXAMPLES / "prog.obj"));
  const ImageInfo info = imageInfo(result);
  EXPECT_EQ(info.image, (AddressRange{0x2FA3, 0x2FA6}));
  EXPECT_EQ(info.code, (AddressRange{0x2FA3, 0x2FA5}));
  EXPECT_EQ(info.codeRanges, (std::vector<CodeRange>{{{0x2FA3, 0x2FA5}, {0}}}));
  // The fix-up's offset 1 is given as an address, 0x2FA3 + 1, and 3 is its line in the object
  // file.
  EXPECT_EQ(info.fixups, (std::vector<FixupPosition>{{0x2FA4, 3, 1}}));
  EXPECT_TRUE(info.fixupsPastImage.empty());
  EXPECT_EQ(info.freeStore, (std::vector<AddressRange>{{0, 0x2FA2}, {0x2FA7, 0xFFFF}}));
  // Room is counted from the image's last byte, not the code's: 65495 - 12198 is 53297, the number
  // in the text below.
  EXPECT_EQ(info.codeRoom, 65495 - 0x2FA6);
  EXPECT_EQ(infoText(info),
            "image $2FA3..$2FA6: 4 bytes, 3 of code and the byte past it\n"
            "code $2FA3..$2FA5: 3 bytes, entry 0 \"MAINPROG\"\n"
            "entry 0 \"MAINPROG\" at $2FA3\n"
            "fix-up $2FA4..$2FA5: line 3\n"
            "free store $0000..$2FA2, $2FA7..$FFFF: room for 53297 bytes more code\n");
  // A load that failed has no image to sum up, and asking for one is an argument error rather than
  // an empty answer.
  EXPECT_THROW((void)imageInfo(load(std::string_view("P1GG"))), ArgumentError);

  // Rows begin at multiples of 16, so an image at $2FA3 is shown from $2FA0 with its first three
  // places blank. Bytes such as A9 and 00 appear as dots in the text column.
  EXPECT_EQ(hexDump(result.image, 0x2FA3), "$2FA0           A9 12 34 00                                 ..4.\n");
  std::vector<std::uint8_t> row(17);
  for (std::size_t k = 0; k < row.size(); ++k) row[k] = static_cast<std::uint8_t>('A' + k);
  // Seventeen bytes from 0xFFEF end exactly at 0xFFFF: one in the first row and sixteen in the
  // second. From 0xFFF0, as tried below, the last would fall at 0x10000 and the call is refused.
  EXPECT_EQ(hexDump(row, 0xFFEF), "$FFE0                                                41                 A\n"
                                  "$FFF0  42 43 44 45 46 47 48 49  4A 4B 4C 4D 4E 4F 50 51  BCDEFGHIJKLMNOPQ\n");
  EXPECT_EQ(hexDump({}, 0), "");
  EXPECT_THROW((void)hexDump(row, 0xFFF0), ArgumentError);
}

TEST(EntryFaces, AnEntryPointAndATableEntryConvertBothWays) {
  const EntryPoint point{7, "SUB", 0x10};
  // The offset becomes an address by adding the load address, 0x2FA3 + 0x10 = 0x2FB3, and the name
  // is filled with blanks to 8 characters.
  const ProcedureEntry entry = point.procedureEntry(0x2FA3);
  EXPECT_EQ(entry, (ProcedureEntry{7, {'S', 'U', 'B', ' ', ' ', ' ', ' ', ' '}, 0x2FB3}));
  // The blanks stay on the way back, so "SUB" returns as "SUB     " and a comparison with the
  // first point would fail.
  EXPECT_EQ(EntryPoint::from(entry, 0x2FA3), (EntryPoint{7, "SUB     ", 0x10}));
  // The entry lies below 0x3000, so its offset would be negative.
  EXPECT_THROW((void)EntryPoint::from(entry, 0x3000), ArgumentError);
  EXPECT_THROW((void)(EntryPoint{7, "SUB", 0x10000}).procedureEntry(0), ArgumentError);
  EXPECT_THROW((void)(EntryPoint{100, "SUB", 0}).procedureEntry(0), ArgumentError);
}

TEST(CallKinds, ContainersAndBracedListsAreTakenWhereASpanIs) {
  const std::array<std::uint8_t, 3> code{0xA9, 0x00, 0x8D};
  const std::string prog = readBytes(EXAMPLES / "prog.obj");
  EXPECT_EQ(writeObject(code, {{0, "MAINPROG", 0}}, {{1, 0x1234}}), prog);
  EXPECT_EQ(writeObject({0xA9, 0x00, 0x8D}, {{0, "MAINPROG", 0}}, {{1, 0x1234}}), prog);
  EXPECT_EQ(load(std::vector<std::uint8_t>(prog.begin(), prog.end())).image, load(prog).image);
  EXPECT_EQ(loadFile(EXAMPLES / "prog.obj").image, load(prog).image);
  // The highest load address for 3 bytes of code: they take 65492 to 65494 and the byte past them
  // falls on 65495. One address higher is refused.
  EXPECT_TRUE(writeObject(code, {}, {}, maxRecordBytes, 65495 - 3).size() > 0);
  EXPECT_THROW((void)writeObject(code, {}, {}, maxRecordBytes, 65495 - 2), ArgumentError);
  EXPECT_EQ(std::string(version), std::to_string(versionMajor) + "." + std::to_string(versionMinor) + "." +
                                      std::to_string(versionPatch));
}

TEST(LoadAddressSyntax, ReadAsTheLoadersCommandLineReadsIt) {
  const struct {
    // An empty optional stands for text that is refused. Blanks are taken in front but not behind,
    // and a prefix without digits is no number.
    std::string_view text;
    std::optional<std::int32_t> address;
  } cases[] = {
      {"$2FA3", 0x2FA3}, {" \tx10", 16}, {"0X10", 16}, {"%101", 5}, {"&17", 15}, {"4096", 4096}, {"-1", -1},
      {"+$10", 16},      {"", {}},       {"$", {}},    {"12Z", {}}, {"$2FA3 ", {}}, {"0x", {}}, {"-", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    // The parser reads syntax and not range: -1 comes back as a value here, while load() refuses
    // it as an address.
    EXPECT_EQ(parseLoadAddress(c.text), c.address);
  }
}

}  // namespace
}  // namespace halvorn::testing
