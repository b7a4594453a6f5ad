// The warnings: what the loader passes over, ignores or never reads, and
// what it does without a word that the author may not mean. None of them
// changes the verdict.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "checker/checker_run.h"
#include "collected_check.h"
#include "loader_agreement.h"
#include "record_builders.h"

namespace halvorn::testing {
namespace {

using Json = nlohmann::json;

const std::string CODE = codeRecord({0xA9, 0x00, 0x8D});  // P104A9008DC5

// The warning lines of the text report of `object`, read in blocks of `blockSize`.
std::string warningLines(const std::string& object, std::size_t blockSize = 1 << 16) {
  FakePlatform platform;
  platform.arguments = {"halvornobjcheck", "prog.obj"};
  platform.files["prog.obj"] = object;
  platform.readBlockSize = blockSize;
  EXPECT_EQ(checker::runChecker(platform), 0) << "a warning never refuses a file";
  std::string warnings;
  std::size_t start = 0;
  for (std::size_t end; (end = platform.standardOutput.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string lineText = platform.standardOutput.substr(start, end - start + 1);
    if (lineText.find(": warning: ") != std::string::npos) warnings += lineText;
  }
  return warnings;
}

// `text` as UTF-16, each of its ASCII characters beside a NUL.
std::string utf16(const std::string& text, bool bigEndian) {
  std::string wide;
  for (const char c : text) {
    if (bigEndian) wide += '\0';
    wide += c;
    if (!bigEndian) wide += '\0';
  }
  return wide;
}

struct WarningCase {
  const char* name;
  std::string object;
  std::string warnings;

  friend void PrintTo(const WarningCase& c, std::ostream* out) { *out << c.name; }
};

class Warnings : public ::testing::TestWithParam<WarningCase> {};

TEST_P(Warnings, AreGivenWhereTheyApply) {
  const WarningCase& c = GetParam();
  EXPECT_EQ(warningLines(c.object), c.warnings);
  // Where the read blocks end must never show.
  EXPECT_EQ(warningLines(c.object, 1), c.warnings);
  EXPECT_EQ(disagreement(c.object, 0x2FA3, 3), "");
}

// The JSON report's warnings and notes of `object`, each as its name, line,
// column and after-stop mark.
std::vector<std::string> warningPlaces(const std::string& object, int linesBefore) {
  FakePlatform platform;
  platform.arguments = {"halvornobjcheck", "--json", "prog.obj"};
  platform.files["prog.obj"] = object;
  (void)checker::runChecker(platform);
  std::vector<std::string> places;
  // Kept whole: a loop over a part of a temporary would outlive it.
  const Json report = Json::parse(platform.standardOutput);
  for (const Json& diagnostic : report["diagnostics"]) {
    if (diagnostic["severity"] == "error") continue;
    places.push_back(diagnostic["code"].get<std::string>() + " " +
                     std::to_string(diagnostic["line"].get<int>() - linesBefore) + ":" + diagnostic["column"].dump() +
                     (diagnostic["after_stop"].get<bool>() ? " after the stop" : ""));
  }
  return places;
}

TEST_P(Warnings, AreGivenAfterTheStopToo) {
  const WarningCase& c = GetParam();
  if (c.object.empty() || c.warnings.find("[byte-order-mark]") != std::string::npos ||
      c.warnings.find("[utf-16-text]") != std::string::npos) {
    GTEST_SKIP() << "what the first bytes of a file tell comes before any stop";
  }
  // A fix-up refused for its checksum leaves PC where it was: the lines
  // after it are read as in the file alone.
  const std::string refused = "P200011234B9\r\n";
  std::vector<std::string> expected = warningPlaces(c.object, 0);
  for (std::string& place : expected) place += " after the stop";
  EXPECT_EQ(warningPlaces(refused + c.object, 1), expected);
  EXPECT_EQ(disagreement(refused + c.object, 0x2FA3, 3), "");
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, Warnings,
    ::testing::Values(
        WarningCase{"LowerCaseP", "p104A9008DC5\r\nP9\r\n",
                    "prog.obj:1:1: warning: 'p' in lower case: not a record, passed over [lower-case-p]\n"},
        WarningCase{"BlanksBeforeType", "  " + CODE + "\r\n\tP9\r\nP9\r\n",
                    "prog.obj:1:3: warning: blanks before the record type: not a record, passed over [blanks-before-type]\n"
                    "prog.obj:2:2: warning: blanks before the record type: not a record, passed over [blanks-before-type]\n"},
        WarningCase{"UnknownType", "P3000000\r\nP0\r\nP9\r\n",
                    "prog.obj:1:2: warning: no record type P3: passed over [not-a-record-type]\n"
                    "prog.obj:2:2: warning: no record type P0: passed over [not-a-record-type]\n"},
        // Comments, empty lines and words that begin with P are no
        // records and look like none.
        WarningCase{"NotLikeRecords", "; comment\r\n\r\nProgram notes\r\npush\r\n   \r\n" + std::string(200, '-') +
                                          "\r\nP9\r\n",
                    ""},
        WarningCase{"TextAfterChecksum", CODE + " ; three bytes\r\nP9 end\r\n",
                    "prog.obj:1:13: warning: 14 characters after the checksum field ignored [text-after-checksum]\n"},
        WarningCase{"TextPastColumn132", "P140" + std::string(126, '0') + "BFIGNORED!\r\nP9\r\n",
                    "prog.obj:1:133: warning: 8 characters after the checksum field ignored (8 past column 132) [text-past-column-132]\n"},
        WarningCase{"LinesAfterEnd", CODE + "\r\nP9\r\nP104A9008DC6\r\n\r\nP4FF\r\n",
                    "prog.obj:3: warning: lines 3..5 after the end record are never read [lines-after-end]\n"},
        WarningCase{"OneLineAfterEnd", "P9\r\nP1", "prog.obj:2: warning: line 2 after the end record is never read [lines-after-end]\n"},
        WarningCase{"CtrlZInsideALine", CODE + "\x1a\r\nP104A9008DC6\r\nP9\r\n",
                    "prog.obj:1:13: warning: Ctrl-Z ends the object file: what follows it is never read [text-after-ctrl-z]\n"
                    "prog.obj:1: warning: no end record (P9): the end of the file ends the object [no-end-record]\n"},
        WarningCase{"CtrlZStartingALine", CODE + "\r\n\x1aP9\r\n",
                    "prog.obj:1: warning: no end record (P9): the end of the file ends the object [no-end-record]\n"
                    "prog.obj:2:1: warning: Ctrl-Z ends the object file: what follows it is never read [text-after-ctrl-z]\n"},
        WarningCase{"CtrlZAfterTheEnd", CODE + "\r\nP9\r\n; more\r\n\x1a; and more",
                    "prog.obj:3: warning: line 3 after the end record is never read [lines-after-end]\n"
                    "prog.obj:4:1: warning: Ctrl-Z ends the object file: what follows it is never read [text-after-ctrl-z]\n"},
        WarningCase{"CtrlZLastOfAll", CODE + "\r\nP9\r\n\x1a", ""},
        WarningCase{"ProcedureTwice",
                    procedureRecord(1, "print   ") + "\r\n" + CODE + "\r\n" + procedureRecord(1, "PRINT   ") +
                        "\r\nP9\r\n",
                    "prog.obj:3: warning: procedure 1 was set on line 1 already: this record replaces it [procedure-twice]\n"},
        WarningCase{"FixupPastTheImage",
                    // Offsets 3 and 4: the image ends at offset 3 (PC), so
                    // the first patch's low byte and all of the second lie
                    // past it; offset 1 lies within.
                    fixupRecord(3, 0x1234) + "\r\n" + fixupRecord(4, 0x5678) + "\r\n" + fixupRecord(4, 0x9ABC) +
                        "\r\n" + fixupRecord(1, 0x1111) + "\r\n" + CODE + "\r\nP9\r\n",
                    "prog.obj:1: warning: fix-up at $2FA6..$2FA7: its low byte lies past the image's last position "
                    "$2FA6, not in the image file [fixup-past-image]\n"
                    "prog.obj:2: warning: fix-up at $2FA7..$2FA8 lies past the image's last position $2FA6, not in "
                    "the image file (2 fix-ups of this position, the first here) [fixup-past-image]\n"},
        WarningCase{"FixupCoveredByLaterCode", fixupRecord(3, 0x1234) + "\r\n" + CODE + "\r\n" + CODE + "\r\nP9\r\n",
                    ""},
        WarningCase{"NoEndRecord", CODE + "\r\n; the end\r\n",
                    "prog.obj:2: warning: no end record (P9): the end of the file ends the object [no-end-record]\n"},
        WarningCase{"EmptyFile", "", "prog.obj:1: warning: no end record (P9): the end of the file ends the object [no-end-record]\n"},
        // Text as Windows editors save it: the mark and the record it hides,
        // and UTF-16 of either order, with a mark or without.
        WarningCase{"ByteOrderMark", "\xEF\xBB\xBF" + EXAMPLE,
                    "prog.obj:1: warning: a UTF-8 byte order mark starts line 1: the loader passes over the line and "
                    "so loses its P4 record; save the file without the mark [byte-order-mark]\n"},
        WarningCase{"ByteOrderMarkBeforeNoRecord", "\xEF\xBB\xBF\r\n" + CODE + "\r\nP9\r\n",
                    "prog.obj:1: warning: a UTF-8 byte order mark starts line 1: the loader passes over the line (no "
                    "record follows the mark); save the file without the mark [byte-order-mark]\n"},
        WarningCase{"ByteOrderMarkAndAMarkAlone", "\xEF\xBB\xBFP",
                    "prog.obj:1: warning: a UTF-8 byte order mark starts line 1: the loader passes over the line (no "
                    "record follows the mark); save the file without the mark [byte-order-mark]\n"
                    "prog.obj:1: warning: no end record (P9): the end of the file ends the object [no-end-record]\n"},
        WarningCase{"Utf16LittleEndian", utf16(EXAMPLE, false),
                    "prog.obj:1: warning: UTF-16 text (little-endian): the loader reads it byte by byte and finds no "
                    "record in it; save the file as ASCII or UTF-8 [utf-16-text]\n"
                    "prog.obj:9: warning: no end record (P9): the end of the file ends the object [no-end-record]\n"},
        WarningCase{"Utf16BigEndian", utf16(EXAMPLE, true),
                    "prog.obj:1: warning: UTF-16 text (big-endian): the loader reads it byte by byte and finds no "
                    "record in it; save the file as ASCII or UTF-8 [utf-16-text]\n"
                    "prog.obj:8: warning: no end record (P9): the end of the file ends the object [no-end-record]\n"},
        WarningCase{"Utf16WithItsMark", "\xFF\xFE" + utf16(EXAMPLE, false),
                    "prog.obj:1: warning: UTF-16 text (little-endian): the loader reads it byte by byte and finds no "
                    "record in it; save the file as ASCII or UTF-8 [utf-16-text]\n"
                    "prog.obj:9: warning: no end record (P9): the end of the file ends the object [no-end-record]\n"},
        WarningCase{"Utf16BigEndianWithItsMark", "\xFE\xFF" + utf16(EXAMPLE, true),
                    "prog.obj:1: warning: UTF-16 text (big-endian): the loader reads it byte by byte and finds no "
                    "record in it; save the file as ASCII or UTF-8 [utf-16-text]\n"
                    "prog.obj:8: warning: no end record (P9): the end of the file ends the object [no-end-record]\n"},
        // An empty first line: the NUL after its line end starts line 2.
        WarningCase{"Utf16AfterAnEmptyLine", utf16("\r\n" + EXAMPLE, false),
                    "prog.obj:1: warning: UTF-16 text (little-endian): the loader reads it byte by byte and finds no "
                    "record in it; save the file as ASCII or UTF-8 [utf-16-text]\n"
                    "prog.obj:11: warning: no end record (P9): the end of the file ends the object [no-end-record]\n"},
        // No false alarm on 8-bit text, a NUL alone, a mark cut short, one
        // UTF-16 character (too little to tell).
        WarningCase{"EightBitText", "; d\xC3\xA9j\xC3\xA0 \xE9t\xE9\r\n" + EXAMPLE, ""},
        WarningCase{"OneNul", std::string("\0P9", 3) + "\r\n" + EXAMPLE, ""},
        WarningCase{"MarkCutShort", "\xEF\xBB" + EXAMPLE, ""},
        WarningCase{"OneUtf16Character", std::string("P\0", 2) + "\r\n" + EXAMPLE, ""}),
    [](const ::testing::TestParamInfo<WarningCase>& test) { return std::string(test.param.name); });

TEST(Warnings, CtrlZAtTheStartOfAReadBlock) {
  // The byte before the Ctrl-Z lies in the block before: a line end there
  // puts the Ctrl-Z on the next line, any other byte on the same.
  const std::string afterLineEnd = CODE + "\r\n\x1a; never read";
  const std::string insideLine = CODE + "\x1a; never read";
  // Blocks of one and two bytes both start at the Ctrl-Z in either file.
  for (std::size_t blockSize : {std::size_t{1}, std::size_t{2}}) {
    SCOPED_TRACE(blockSize);
    EXPECT_EQ(checkObject(afterLineEnd, 0x2FA3, blockSize).warningsOf(DiagnosticCode::textAfterCtrlZ).at(0).line,
              2);
    const checker::Diagnostic inside =
        checkObject(insideLine, 0x2FA3, blockSize).warningsOf(DiagnosticCode::textAfterCtrlZ).at(0);
    EXPECT_EQ(inside.line, 1);
    EXPECT_EQ(inside.column, 13);
  }
}

TEST(Warnings, RefusedFilesAreReadOnAfterTheStop) {
  // After a failed record the loader stops; the checker reads on, and marks
  // what it finds there as found after the stop.
  const CollectedCheck check = checkObject("P104A9008DC6\r\nP9\r\n; after\r\n");
  EXPECT_EQ(check.report.verdict, checker::Verdict::refused);
  EXPECT_EQ(check.report.failedLine, 1);
  ASSERT_EQ(check.report.warnings.size(), 1u);
  EXPECT_EQ(check.report.warnings[0].code, DiagnosticCode::linesAfterEnd);
  EXPECT_EQ(check.report.warnings[0].line, 3);
  EXPECT_TRUE(check.report.warnings[0].afterStop);
  EXPECT_EQ(check.report.recordsAfterStop, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace halvorn::testing
