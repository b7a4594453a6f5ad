// halvorn::load and loadFile: every shipped example gives what the loader
// program gives, and the checker's facts come under the JSON report's names.
#include <gtest/gtest.h>
#include <halvorn/halvorn.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/shipped_examples.h"
#include "example_facts.h"

namespace halvorn::testing {
namespace {

TEST(LibraryLoad, EveryShippedExampleAsTheLoaderProgramGivesIt) {
  const std::vector<ExampleFacts> examples = shippedExamples();
  // Guards against an examples directory that is empty or not found in full, with which the loop
  // would pass having compared little or nothing.
  ASSERT_GE(examples.size(), 10u);
  for (const ExampleFacts& example : examples) {
    SCOPED_TRACE(example.name);
    const LoadResult result = load(example.object, example.loadAddress, example.name + ".obj");
    EXPECT_EQ(result.loads, example.status == 0);
    EXPECT_EQ(result.image, example.image);
    EXPECT_EQ(result.table, example.table);
    EXPECT_EQ(result.loaderOutput, example.output);
    // A failed line is present exactly when the load fails, and the image's ends exactly when it
    // succeeds, so the ends may be dereferenced under result.loads.
    EXPECT_EQ(result.failedLine.has_value(), !result.loads);
    EXPECT_EQ(result.imageFirst.has_value(), result.loads);
    if (result.loads) {
      EXPECT_EQ(*result.imageFirst, example.loadAddress);
      // imageLast is the address of the last byte, not one past it, hence the 1: an image from
      // 0x2FA3 to 0x2FA6 has 4 bytes.
      EXPECT_EQ(*result.imageLast - *result.imageFirst + 1, static_cast<std::int32_t>(result.image.size()));
    }
  }
}

TEST(LibraryLoad, FaultsComeAsTheCheckersDiagnostics) {
  // The first record's checksum is one too high, C6 for C5, and stops the load. The second has no
  // hex digits after its type; it is still examined, and its fault is marked as coming after the
  // stop.
  const std::string object = "P104A9008DC6\r\nP1GG\r\nP9\r\n";
  const LoadResult result = load(object, defaultLoadAddress, "two.obj");
  EXPECT_FALSE(result.loads);
  EXPECT_EQ(result.failedLine, 1);
  EXPECT_TRUE(result.image.empty());
  EXPECT_TRUE(result.table.empty());
  ASSERT_EQ(result.diagnostics.size(), 2u);
  const Diagnostic& first = result.diagnostics[0];
  EXPECT_EQ(first.line, 1);
  EXPECT_EQ(first.code, "checksum-mismatch");
  EXPECT_EQ(first.severity, Severity::error);
  // Columns count from 1 and the end is included: P, 1, 04, A9, 00 and 8D fill columns 1 to 10,
  // which leaves 11 and 12 for the checksum.
  EXPECT_EQ(first.column, 11);
  EXPECT_EQ(first.endColumn, 12);
  EXPECT_FALSE(first.afterStop);
  const Diagnostic& second = result.diagnostics[1];
  EXPECT_EQ(second.line, 2);
  EXPECT_EQ(second.code, "not-hex");
  EXPECT_EQ(second.column, 3);
  EXPECT_TRUE(second.afterStop);
  ASSERT_EQ(result.records.size(), 3u);
  EXPECT_EQ(result.records[0].checksum.found, 0xC6);
  EXPECT_EQ(result.records[0].checksum.expected, 0xC5);
  EXPECT_EQ(result.records[0].error, result.diagnostics[0].message);
  EXPECT_EQ(result.records[2].type, '9');
}

TEST(LibraryLoad, TextThatWindowsEditorsWriteIsWarnedOf) {
  // The mark stands before the P, so the first line is not taken as an entry record and the table
  // stays empty. The load still succeeds.
  const LoadResult marked = load("\xEF\xBB\xBFP400MAINPROGA2\r\nP9\r\n");
  EXPECT_TRUE(marked.loads);
  EXPECT_TRUE(marked.entries.empty());
  ASSERT_EQ(marked.diagnostics.size(), 1u);
  EXPECT_EQ(marked.diagnostics[0].code, "byte-order-mark");
  EXPECT_EQ(marked.diagnostics[0].severity, Severity::warning);
  EXPECT_EQ(marked.diagnostics[0].column, std::nullopt);
  // The length is given because the text holds zero bytes; built from the pointer alone, the
  // string would end after the P.
  const LoadResult wide = load(std::string("\xFF\xFEP\0" "9\0", 6));
  ASSERT_FALSE(wide.diagnostics.empty());
  EXPECT_EQ(wide.diagnostics[0].code, "utf-16-text");
  EXPECT_EQ(wide.diagnostics[0].column, std::nullopt);
}

TEST(LibraryLoad, RecordsDroppedOnRequestAndNothingElse) {
  const std::string object = "P400MAINPROGA2\r\nP104A9008DC5\r\nP9\r\nP1\r\n";
  // Not const, because its records are cleared below so that one comparison can cover all the
  // other fields. The file has four lines but three records: the P1 after the P9 gives a
  // diagnostic instead.
  LoadResult kept = load(object, 0x1000, "prog.obj");
  const LoadResult dropped = load(object, 0x1000, "prog.obj", Records::drop);
  EXPECT_EQ(kept.records.size(), 3u);
  EXPECT_TRUE(dropped.records.empty());
  EXPECT_EQ(kept.diagnostics.size(), 1u);  // lines-after-end
  kept.records.clear();
  EXPECT_EQ(kept, dropped);
}

TEST(LibraryLoad, TheNameGivenIsTheOnePrinted) {
  const std::string object = "P104A9008DC5\r\nP9\r\n";
  EXPECT_EQ(load(object).loaderOutput.back(), "Program binary and Procedure address table created for - at $2FA3");
  // The name's accented letters are single bytes, not valid UTF-8, and must come out unchanged.
  // The call before gives no name and no address, which print as "-" and $2FA3.
  EXPECT_EQ(load(object, 0, "d\xE9j\xE0.obj").loaderOutput.back(),
            "Program binary and Procedure address table created for d\xE9j\xE0.obj at $0000");
}

TEST(LibraryLoad, AFileReadFromDiskGivesWhatItsBytesGive) {
  const std::filesystem::path path = EXAMPLES / "procedures.obj";
  const LoadResult fromFile = loadFile(path.string(), 0x1234);
  // The path is passed as the name because the name is printed in loaderOutput, which the
  // comparison of whole results takes in.
  const LoadResult fromBytes = load(readBytes(path), 0x1234, path.string());
  EXPECT_TRUE(fromFile.loads);
  EXPECT_EQ(fromFile, fromBytes);
}

TEST(LibraryLoad, BadInputIsAResultNotAFailure) {
  // Every byte value, a long line, lone line ends, a Ctrl-Z in a record.
  std::string everyByte;
  // An int counter, since an unsigned char could not reach 256 and the loop would not end.
  for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
  // The literal with the Ctrl-Z is split because a hex escape takes in all the hex digits that
  // follow it, here 04A9.
  for (const std::string& object : {std::string(), everyByte, std::string(100000, 'P'), std::string("\r\r\n\n"),
                                    std::string("P1\x1a" "04A9\r\nP9"), std::string("P2FFFFFFFF04\r\nP9\r\n")}) {
    const LoadResult result = load(object, 0xFFFF);
    EXPECT_FALSE(result.loaderOutput.empty());
    // Whether an object loads is left open here. The rule checked is that a successful load has at
    // least one byte of image and a failed one has none.
    EXPECT_EQ(result.image.empty(), !result.loads);
  }
}

TEST(LibraryLoad, AnEmptyViewIsTheEmptyObjectFile) {
  const std::vector<ExampleFacts> examples = shippedExamples();
  const auto empty =
      std::find_if(examples.begin(), examples.end(), [](const ExampleFacts& e) { return e.name == "empty"; });
  ASSERT_NE(empty, examples.end());
  ASSERT_TRUE(empty->object.empty());
  // Default views hold no pointer at all, unlike an empty string's.
  for (const LoadResult& result : {load(std::string_view(), empty->loadAddress, "empty.obj"),
                                   load(std::span<const std::uint8_t>(), empty->loadAddress, "empty.obj")}) {
    EXPECT_TRUE(result.loads);
    EXPECT_EQ(result.image, empty->image);
    EXPECT_EQ(result.table, empty->table);
    EXPECT_EQ(result.loaderOutput, empty->output);
    EXPECT_EQ(result, load(empty->object, empty->loadAddress, "empty.obj"));
  }
}

TEST(LibraryArguments, ALoadAddressOutsideTheStoreIsRefused) {
  // The range must be checked before the value is narrowed: the low 32 bits of 1 << 40 are all 0,
  // so a cut-down copy would pass as address 0.
  for (const std::int64_t address :
       {std::int64_t{-1}, std::int64_t{65536}, std::int64_t{1} << 40, INT64_MAX, INT64_MIN}) {
    SCOPED_TRACE(address);
    try {
      (void)load(std::string_view("P9\r\n"), address);
      ADD_FAILURE() << "no error";
    } catch (const ArgumentError& error) {
      EXPECT_EQ(error.argument(), "loadAddress");
      EXPECT_EQ(std::string(error.what()), "loadAddress: " + std::to_string(address) + " is outside 0..65535");
    }
    // The file exists, so the error can come from the address alone and not from the path.
    EXPECT_THROW((void)loadFile((EXAMPLES / "prog.obj").string(), address), ArgumentError);
  }
  EXPECT_TRUE(load(std::string_view("P9\r\n"), 0).loads);
  EXPECT_TRUE(load(std::string_view("P9\r\n"), 65535).loads);
}

TEST(LibraryArguments, AnUnreadablePathIsAFileErrorWithTheSystemsReason) {
  struct Case {
    std::filesystem::path path;
    std::errc errc;
    std::string reason;
  };
  const std::filesystem::path missing = EXAMPLES / "no-such-example.obj";
  // A directory is refused as the loader refuses it, and named for what it is.
  for (const Case& c : {Case{missing, std::errc::no_such_file_or_directory, "File not found"},
                        Case{EXAMPLES, std::errc::is_a_directory, "Access denied"}}) {
    SCOPED_TRACE(c.path.string());
    try {
      (void)loadFile(c.path);
      ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
      // The code and the reason are separate facts: for a directory the code says is_a_directory
      // while the reason keeps the loader's words, "Access denied".
      EXPECT_EQ(error.code(), std::make_error_code(c.errc));
      EXPECT_EQ(error.path(), c.path.string());
      EXPECT_EQ(error.reason(), c.reason);
      EXPECT_EQ(std::string(error.what()), c.path.string() + ": " + c.reason);
    }
  }
}

}  // namespace
}  // namespace halvorn::testing
