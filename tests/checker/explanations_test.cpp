// Every record explanation and fault, as the text report words it, with the
// facts behind it; and the loader agreeing with each of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "checker/checker_run.h"
#include "collected_check.h"
#include "loader_agreement.h"
#include "record_builders.h"
#include "loader/load_address.h"

namespace halvorn::testing {
namespace {

using Json = nlohmann::json;

// The text report of `object` as "prog.obj", loaded at `address`.
std::string textReport(const std::string& object, const std::string& address = "$2FA3") {
  FakePlatform platform;
  // The load address goes in as command-line text, so it is read by the same option a user gives,
  // and --records adds a line for each record before the verdict. The exit status is dropped,
  // since refused objects are reported here as well as good ones.
  platform.arguments = {"halvornobjcheck", "--records", "--load-address", address, "prog.obj"};
  platform.files["prog.obj"] = object;
  checker::runChecker(platform);
  return platform.standardOutput;
}

TEST(Explanations, ProgExampleRecordByRecord) {
  // Each range follows from the load address $2FA3. The code record's 3 bytes take $2FA3 to $2FA5
  // and leave PC at $2FA6, and the image includes the position PC stands at, which makes 4 bytes.
  // The fix-up's offset 1 gives $2FA4, and its two-byte value ends at $2FA5.
  EXPECT_EQ(textReport(EXAMPLE),
            "prog.obj:1: P4 entry 0 \"MAINPROG\" at $2FA3\n"
            "prog.obj:2: P1 3 bytes A9 00 8D at $2FA3..$2FA5\n"
            "prog.obj:3: P2 value $1234 at $2FA4..$2FA5\n"
            "prog.obj:4: P9 end record\n"
            "prog.obj: loads: image $2FA3..$2FA6 (4 bytes), 1 procedure entry\n");
  const CollectedCheck check = checkObject(EXAMPLE);
  ASSERT_EQ(check.report.records.size(), 4u);
  const checker::RecordExplanation& code = check.report.records[1];
  EXPECT_EQ(code.type, '1');
  EXPECT_EQ(code.address, 0x2FA3);
  EXPECT_EQ(code.lastAddress, 0x2FA5);
  EXPECT_EQ(code.byteCount, 3);
  // The checksum is the complement of the low byte of the sum of count and data: $04 + $A9 + $00 +
  // $8D = $13A, the low byte is $3A, and $FF - $3A = $C5.
  EXPECT_EQ(code.checksumFound, 0xC5);
  EXPECT_EQ(code.checksumExpected, 0xC5);
  const checker::RecordExplanation& entry = check.report.records[0];
  EXPECT_EQ(entry.address, -1);  // a procedure entry writes nothing to the store
  EXPECT_EQ(entry.entryNumber, 0);
  EXPECT_EQ(entry.entryAddress, 0x2FA3);
  EXPECT_EQ(check.report.records[2].address, 0x2FA4);
  EXPECT_EQ(check.report.imageLast, 0x2FA6);
}

TEST(Explanations, RecordsWithoutBytesAndAtOtherAddresses) {
  // A code record of no bytes, one of one byte, and a fix-up counted from
  // the load address, not from PC.
  EXPECT_EQ(textReport("P101FE\r\n" + codeRecord({0x60}) + "\r\n" + fixupRecord(0x10, 0xBEEF) + "\r\nP9\r\n",
                       "$1000"),
            "prog.obj:1: P1 0 bytes at $1000\n"
            "prog.obj:2: P1 1 byte 60 at $1000\n"
            "prog.obj:3: P2 value $BEEF at $1010..$1011\n"
            "prog.obj:4: P9 end record\n"
            "prog.obj:3: warning: fix-up at $1010..$1011 lies past the image's last position $1001, not in the "
            "image file [fixup-past-image]\n"
            "prog.obj: loads: image $1000..$1001 (2 bytes), 0 procedure entries\n");
}

TEST(Explanations, EntryRecordsCutAtTheEdgeOfTheirName) {
  // Cut inside the name, right after it (the name whole, its sum known),
  // and inside the checksum: what --records says, the fault's columns and
  // the checksum that the JSON report expects.
  const struct {
    const char* text;
    const char* summary;
    // Columns count from 1 and both ends are included: the fault runs from the first column the
    // line lacks to the end of the field that was cut. "P401PROGNAM" has 11 characters, so only
    // column 12 of the name is missing; once the name is whole, the checksum's columns 13 and 14
    // are.
    int column;
    int endColumn;
    // The expected checksum, or null while the name is incomplete and no sum can be formed. Number
    // $01 and the eight character codes of PROGNAME add up to $25A, whose low byte $5A has
    // complement $A5.
    Json expected;
  } rows[] = {
      {"P401PROGNAM", "P4 procedure entry record", 12, 12, nullptr},
      {"P401PROGNAME", "P4 entry 1 \"PROGNAME\" at $2FA3", 13, 14, 0xA5},
      {"P401PROGNAMEA", "P4 entry 1 \"PROGNAME\" at $2FA3", 14, 14, 0xA5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const std::string object = std::string(row.text) + "\r\nP9\r\n";
    EXPECT_TRUE(textReport(object).starts_with("prog.obj:1: " + std::string(row.summary) + "\n"));
    FakePlatform platform;
    platform.arguments = {"halvornobjcheck", "--json", "prog.obj"};
    platform.files["prog.obj"] = object;
    EXPECT_EQ(checker::runChecker(platform), 1);
    const Json report = Json::parse(platform.standardOutput);
    // No row holds both checksum digits, and a single one, as in the third row, still counts as no
    // checksum found.
    EXPECT_EQ(report["records"][0]["checksum"], Json({{"found", nullptr}, {"expected", row.expected}}));
    EXPECT_EQ(report["diagnostics"][0]["code"], "cut-short");
    EXPECT_EQ(report["diagnostics"][0]["column"], row.column);
    EXPECT_EQ(report["diagnostics"][0]["end_column"], row.endColumn);
  }
}

// Drops each line that tells of something after the loader's stop and keeps the others unchanged,
// line feed included, so that expected texts can be compared from the start. Text after the last
// line feed would be lost, so the report must end with one.
std::string withoutLinesAfterTheStop(const std::string& report) {
  std::string kept;
  std::size_t start = 0;
  for (std::size_t end; (end = report.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string lineText = report.substr(start, end - start + 1);
    if (lineText.find("(after the loader stops)") == std::string::npos) kept += lineText;
  }
  return kept;
}

// One refused record with what is expected of it, both in the words of the report and in the facts
// behind them. The checksum fields are often left at their defaults, so a case names them only
// where there is a value to compare.
struct FaultCase {
  const char* name;
  std::string object;  // one record, refused
  std::string address = "$2FA3";
  std::string lines;   // what the text report says of the record
  // The code of the record's first fault. There can be more than one, as in StoreAndChecksum,
  // where the checksum fault comes first and the full store second.
  DiagnosticCode code = DiagnosticCode::checksumMismatch;
  // Here and in the next field -1 stands for a value the checker does not have. The found one is
  // missing where the checksum is cut off or not hexadecimal, the expected one where a field it is
  // summed from cannot be read. In ChecksumFieldNotHex only the first is missing, since count and
  // data still give $C5.
  std::int32_t checksumFound = -1;
  std::int32_t checksumExpected = -1;

  // GoogleTest finds this by the argument's type and prints a case by its name; without it a
  // failure would show the struct's raw bytes.
  friend void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }
};

// Ends just before the digit of the record type, so each case that expects the note adds the digit
// and the rest of the line itself.
const std::string NOTES = "prog.obj:1: note: the loader prints \"Checksum error in P";

class Faults : public ::testing::TestWithParam<FaultCase> {};

// Checks one case three ways: the words of the report, the facts behind them, and the loader's own
// behaviour on the same object.
TEST_P(Faults, AreExplainedWhereTheyLie) {
  const FaultCase& c = GetParam();
  // What is said after the loader's stop is tested on its own.
  const std::string report = withoutLinesAfterTheStop(textReport(c.object + "\r\nP9\r\n", c.address));
  // Only as much of the report as the case gives is compared, so a case may stop early, and
  // further lines about the record do not fail it.
  EXPECT_EQ(report.substr(0, c.lines.size()), c.lines) << report;
  EXPECT_NE(report.find("prog.obj: refused: line 1 fails its check\n"), std::string::npos) << report;

  // The parsed address is used without a test, so each case must give one that parseLoadAddress
  // accepts, such as "$2FA3".
  const CollectedCheck check = checkObject(c.object + "\r\nP9\r\n", *parseLoadAddress(c.address));
  ASSERT_EQ(check.report.records.size(), 2u);  // the end record after the stop
  const checker::RecordExplanation& record = check.report.records[0];
  ASSERT_GE(record.faultCount, 1);
  EXPECT_EQ(record.faults[0].code, c.code);
  EXPECT_EQ(record.checksumFound, c.checksumFound);
  EXPECT_EQ(record.checksumExpected, c.checksumExpected);
  // An empty text means that loader and checker agree on this object.
  EXPECT_EQ(disagreement(c.object + "\r\nP9\r\n", *parseLoadAddress(c.address), 1 << 16), "");
}

// `at` counts from 0 and so is one less than the column in the report: 82 changes column 83. The
// text is taken by value, so the caller's record stays as it was, and bytes such as zero or $E9
// can be put in.
std::string withByte(std::string text, std::size_t at, char c) {
  text[at] = c;
  return text;
}

// The procedure table's last entry, one below the first number refused.
TEST(Explanations, TheLastEntryOfTheProcedureTable) {
  // 99 is $63 in the record's number field; $64 is the first number refused, in the
  // ProcedureAbove99 case. With no code record the image is just the one position at the load
  // address.
  EXPECT_EQ(textReport(procedureRecord(99, "LASTPROC") + "\r\nP9\r\n"),
            "prog.obj:1: P4 entry 99 \"LASTPROC\" at $2FA3\n"
            "prog.obj:2: P9 end record\n"
            "prog.obj: loads: image $2FA3..$2FA3 (1 byte), 1 procedure entry\n");
}

// The store check's limit from both sides: the highest PC a code record may
// leave, and the first it may not.
TEST(Explanations, TheHighestPcACodeRecordMayLeave) {
  // Three bytes from $FFD4 leave PC at $FFD7, the highest allowed, because the 40 positions from
  // $FFD8 to $FFFF must stay free.
  EXPECT_EQ(textReport("P104A9008DC5\r\nP9\r\n", "$FFD4"),
            "prog.obj:1: P1 3 bytes A9 00 8D at $FFD4..$FFD6\n"
            "prog.obj:2: P9 end record\n"
            "prog.obj: loads: image $FFD4..$FFD7 (4 bytes), 0 procedure entries\n");
  // One position higher, the same record leaves PC at $FFD8 and is refused, although its checksum
  // is right and its own bytes end below the positions kept free.
  const CollectedCheck refused = checkObject("P104A9008DC5\r\nP9\r\n", 0xFFD5);
  ASSERT_FALSE(refused.report.records.empty());
  ASSERT_EQ(refused.report.records[0].faultCount, 1);
  EXPECT_EQ(refused.report.records[0].faults[0].code, DiagnosticCode::storeExhausted);
  EXPECT_EQ(refused.report.records[0].pcAfter, 0xFFD8);
}

// Each row becomes a test named after it, so names must be unique and plain letters or digits.
// With count N the checksum starts in column 2N + 3, and data byte K in column 2K + 3: byte 40
// starts in column 83, and count $41 puts the checksum in 133-134. In CountOneTooSmall count $03
// makes $8D the checksum, while $03 + $A9 + $00 = $AC gives $53. In FixupOutsideStore $2FA3 +
// $D05C = $FFFF, so the value's second byte would fall on $10000.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, Faults,
    ::testing::Values(
        FaultCase{"CodeChecksum", "P104A9008DC6", "$2FA3",
                  "prog.obj:1: P1 3 bytes A9 00 8D at $2FA3..$2FA5\n"
                  "prog.obj:1:11: error: checksum $C6, but the fields give $C5 [checksum-mismatch]\n" +
                      NOTES + "1 record \" [loader-prints]\n",
                  DiagnosticCode::checksumMismatch, 0xC6, 0xC5},
        FaultCase{"FixupChecksum", "P200011234B9", "$2FA3",
                  "prog.obj:1: P2 value $1234 at $2FA4..$2FA5\n"
                  "prog.obj:1:11: error: checksum $B9, but the fields give $B8 [checksum-mismatch]\n",
                  DiagnosticCode::checksumMismatch, 0xB9, 0xB8},
        FaultCase{"EntryChecksum", "P400MAINPROGA3", "$2FA3",
                  "prog.obj:1: P4 entry 0 \"MAINPROG\" at $2FA3\n"
                  "prog.obj:1:13: error: checksum $A3, but the fields give $A2 [checksum-mismatch]\n" +
                      NOTES + "4 record \" [loader-prints]\n",
                  DiagnosticCode::checksumMismatch, 0xA3, 0xA2},
        FaultCase{"LetterOForZero", "P104A9OO8DC5", "$2FA3",
                  "prog.obj:1: P1 code record at $2FA3\n"
                  "prog.obj:1:7: error: 'O' in data byte 2 is not a hexadecimal digit [not-hex]\n",
                  DiagnosticCode::notHex},
        FaultCase{"SecondDigit", "P104A90O8DC5", "$2FA3",
                  "prog.obj:1: P1 code record at $2FA3\n"
                  "prog.obj:1:8: error: 'O' in data byte 2 is not a hexadecimal digit [not-hex]\n",
                  DiagnosticCode::notHex},
        FaultCase{"BlankInCount", "P1 4A9008DC5", "$2FA3",
                  "prog.obj:1: P1 code record\n"
                  "prog.obj:1:3: error: a blank in the count is not a hexadecimal digit [not-hex]\n",
                  DiagnosticCode::notHex},
        FaultCase{"ByteAbove127", withByte("P104A9008DC5", 4, '\xE9'), "$2FA3",
                  "prog.obj:1: P1 code record at $2FA3\n"
                  "prog.obj:1:5: error: character code 233 in data byte 1 is not a hexadecimal digit [not-hex]\n",
                  DiagnosticCode::notHex},
        FaultCase{"NulInOffset", withByte("P200011234B8", 5, '\0'), "$2FA3",
                  "prog.obj:1: P2 fix-up record\n"
                  "prog.obj:1:6: error: character code 0 in the offset is not a hexadecimal digit [not-hex]\n",
                  DiagnosticCode::notHex},
        FaultCase{"ProcedureNumber", "P4G0MAINPROGA2", "$2FA3",
                  "prog.obj:1: P4 procedure entry record\n"
                  "prog.obj:1:3: error: 'G' in the procedure number is not a hexadecimal digit [not-hex]\n",
                  DiagnosticCode::notHex},
        FaultCase{"ChecksumFieldNotHex", "P104A9008DZ5", "$2FA3",
                  "prog.obj:1: P1 3 bytes A9 00 8D at $2FA3..$2FA5\n"
                  "prog.obj:1:11: error: 'Z' in the checksum is not a hexadecimal digit; the fields give $C5 [not-hex]\n",
                  DiagnosticCode::notHex, -1, 0xC5},
        FaultCase{"FixupChecksumFieldNotHex", "P200011234Z8", "$2FA3",
                  "prog.obj:1: P2 value $1234 at $2FA4..$2FA5\n"
                  "prog.obj:1:11: error: 'Z' in the checksum is not a hexadecimal digit; the fields give $B8 [not-hex]\n",
                  DiagnosticCode::notHex, -1, 0xB8},
        // A record of the most data bytes there are, one of them bad.
        FaultCase{"BadDigitAmongTheMostDataBytes", withByte(codeRecord(std::vector<int>(63, 0x5A)), 82, 'G'), "$2FA3",
                  "prog.obj:1: P1 code record at $2FA3\n"
                  "prog.obj:1:83: error: 'G' in data byte 40 is not a hexadecimal digit [not-hex]\n",
                  DiagnosticCode::notHex},
        FaultCase{"CodeCutShort", "P104A9008D", "$2FA3",
                  "prog.obj:1: P1 3 bytes A9 00 8D at $2FA3..$2FA5\n"
                  "prog.obj:1:11: error: record cut short: it needs 12 columns, the line holds 10 [cut-short]\n",
                  DiagnosticCode::cutShort, -1, 0xC5},
        FaultCase{"CountCutShort", "P1", "$2FA3",
                  "prog.obj:1: P1 code record\n"
                  "prog.obj:1:3: error: record cut short: it needs 4 columns, the line holds 2 [cut-short]\n",
                  DiagnosticCode::cutShort},
        FaultCase{"EntryCutShort", "P400MAIN", "$2FA3",
                  "prog.obj:1: P4 procedure entry record\n"
                  "prog.obj:1:9: error: record cut short: it needs 14 columns, the line holds 8 [cut-short]\n",
                  DiagnosticCode::cutShort},
        // A mistyped count: the count that the line's digits fit is named
        // where the record would then load.
        FaultCase{"CountOneTooSmall", "P103A9008DC5", "$2FA3",
                  "prog.obj:1: P1 2 bytes A9 00 at $2FA3..$2FA4\n"
                  "prog.obj:1:9: error: checksum $8D, but the fields give $53 (with count $04 the fields would give "
                  "$C5, the checksum in columns 11-12) [checksum-mismatch]\n",
                  DiagnosticCode::checksumMismatch, 0x8D, 0x53},
        FaultCase{"CountTwoTooSmall", "P102A9008DC5", "$2FA3",
                  "prog.obj:1: P1 1 byte A9 at $2FA3\n"
                  "prog.obj:1:7: error: checksum $00, but the fields give $54 (with count $04 the fields would give "
                  "$C5, the checksum in columns 11-12) [checksum-mismatch]\n",
                  DiagnosticCode::checksumMismatch, 0x00, 0x54},
        FaultCase{"CountOneTooLarge", "P105A9008DC5", "$2FA3",
                  "prog.obj:1: P1 4 bytes A9 00 8D C5 at $2FA3..$2FA6\n"
                  "prog.obj:1:13: error: record cut short: it needs 14 columns, the line holds 12 (with count $04 the "
                  "fields would give $C5, the checksum in columns 11-12) [cut-short]\n",
                  DiagnosticCode::cutShort, -1, 0xFF},
        FaultCase{"CountTooLargeBeforeAComment", "P106A9008DC5 ; three bytes", "$2FA3",
                  "prog.obj:1: P1 code record at $2FA3\n"
                  "prog.obj:1:13: error: a blank in data byte 5 is not a hexadecimal digit (with count $04 the fields "
                  "would give $C5, the checksum in columns 11-12) [not-hex]\n",
                  DiagnosticCode::notHex},
        FaultCase{"CountZero", "P100", "$2FA3",
                  "prog.obj:1: P1 code record at $2FA3\n"
                  "prog.obj:1:3: error: count $00 makes the count its own checksum, which never matches; a record "
                  "without data bytes has count $01 [count-zero]\n",
                  DiagnosticCode::countZero, 0, 0xFF},
        FaultCase{"CountTooLarge", "P141" + std::string(130, '0'), "$2FA3",
                  "prog.obj:1: P1 code record\n"
                  "prog.obj:1:3: error: count $41 puts the checksum in columns 133-134, past column 132; the largest "
                  "count is $40 [count-too-large]\n",
                  DiagnosticCode::countTooLarge},
        FaultCase{"FixupOutsideStore", "P2D05C12348D", "$2FA3",
                  "prog.obj:1: P2 value $1234 at $FFFF..$10000\n"
                  "prog.obj:1:3: error: fix-up at $FFFF..$10000 reaches outside the store: $10000 is past its last "
                  "position $FFFF [fixup-outside-store]\n" +
                      NOTES + "2 record \" [loader-prints]\n",
                  DiagnosticCode::fixupOutsideStore, 0x8D, 0x8D},
        FaultCase{"ProcedureAbove99", "P464TOOHIGH 69", "$2FA3",
                  "prog.obj:1: P4 entry 100 \"TOOHIGH \" at $2FA3\n"
                  "prog.obj:1:3: error: procedure number $64 (100) is above 99 [procedure-number]\n",
                  DiagnosticCode::procedureNumber, 0x69, 0x69},
        FaultCase{"StoreExhausted", "P104A9008DC5", "$FFD5",
                  "prog.obj:1: P1 3 bytes A9 00 8D at $FFD5..$FFD7\n"
                  "prog.obj:1: error: store exhausted: the record's bytes end at $FFD7 and leave PC at $FFD8; the loader "
                  "keeps the top 40 store positions, $FFD8..$FFFF, free, so PC may be at most $FFD7 [store-exhausted]\n"
                  "prog.obj:1: note: the loader prints \"Store exhausted in P1 record \" [loader-prints]\n",
                  DiagnosticCode::storeExhausted, 0xC5, 0xC5},
        FaultCase{"StoreAndChecksum", "P104A9008DC6", "$FFD5",
                  "prog.obj:1: P1 3 bytes A9 00 8D at $FFD5..$FFD7\n"
                  "prog.obj:1:11: error: checksum $C6, but the fields give $C5 [checksum-mismatch]\n"
                  "prog.obj:1: error: store exhausted: the record's bytes end at $FFD7 and leave PC at $FFD8; the loader "
                  "keeps the top 40 store positions, $FFD8..$FFFF, free, so PC may be at most $FFD7 [store-exhausted]\n" +
                      NOTES + "1 record \" [loader-prints]\n"
                              "prog.obj:1: note: the loader prints \"Store exhausted in P1 record \" [loader-prints]\n",
                  DiagnosticCode::checksumMismatch, 0xC6, 0xC5},
        // The store check applies whatever the count says, even to a count
        // it cannot read, when the load address itself lies too high.
        FaultCase{"StoreFullBeforeAnyCode", "P1ZZ", "$FFD8",
                  "prog.obj:1: P1 code record\n"
                  "prog.obj:1:3: error: 'Z' in the count is not a hexadecimal digit [not-hex]\n"
                  "prog.obj:1: error: store exhausted: PC is at $FFD8; the loader keeps the top 40 store positions, "
                  "$FFD8..$FFFF, free, so PC may be at most $FFD7 [store-exhausted]\n",
                  DiagnosticCode::notHex}),
    [](const ::testing::TestParamInfo<FaultCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace halvorn::testing
