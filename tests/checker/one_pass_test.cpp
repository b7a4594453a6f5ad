// Every fault in one pass: after the line the loader refuses, every later
// line explained as if that record had been right, each diagnostic with its
// name, line and column in the text report and the JSON list; and the
// warnings that the command line silences.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checker/checker_outcome.h"
#include "checker/checker_run.h"
#include "collected_check.h"
#include "loader_agreement.h"
#include "record_builders.h"

namespace halvorn::testing {
namespace {

// Loaded at $FF8B, so that the code records after the stop reach the
// store's free top on line 14; one fault of every kind a refused file can
// show, each on its own line, among good records.
const std::string FAULTS_ADDRESS = "$FF8B";
const std::string EVERY_FAULT =
    "P400MAINPROGA2\r\n" + codeRecord({0xA9, 0x00, 0x8D}) + "\r\n" +
    "P104A9008DC6\r\n"                                              // 3: refused by the loader
    "P104A9OO8DC5\r\n"                                              // 4
    "P104A9008D\r\n"                                                // 5
    "P100\r\n"                                                      // 6
    "P141" + std::string(130, '0') + "\r\n" +                       // 7
    fixupRecord(0xFFFF - 0xFF8B, 0x1234) + "\r\n" +                 // 8: at $FFFF..$10000
    "P464TOOHIGH 69\r\n"                                            // 9
    "p104A9008DC5\r\n"                                              // 10
    "  P101FE\r\n"                                                  // 11
    "PX\r\n" +                                                      // 12
    codeRecord({1, 2, 3}) + " ; three\r\n" +                        // 13
    "P140" + std::string(126, '0') + "BFIGNORED!\r\n" +             // 14: PC to $FFD9
    "P400MAINPROGA2\r\n" +                                          // 15
    codeRecord({4, 5, 6}) + "\r\n" + codeRecord({7}) + "\r\n" +     // 16, 17: past the top too
    "P9\r\n"                                                        // 18
    "\r\n"                                                          // 19: blank, no warning
    "; after the end\r\n"                                           // 20
    "\x1a" "junk";                                                  // 21

// One diagnostic as both reports must show it. Only the record that stops the loader sets
// afterStop to false, so the default suits the rest.
struct Expected {
  const char* place;  // "LINE:COLUMN" or "LINE"
  const char* severity;
  const char* name;
  bool afterStop = true;
};

const std::vector<Expected> EVERY_FAULT_DIAGNOSTICS = {
    {"3:11", "error", "checksum-mismatch", false},
    {"4:7", "error", "not-hex"},
    {"5:11", "error", "cut-short"},
    {"6:3", "error", "count-zero"},
    {"7:3", "error", "count-too-large"},
    {"8:3", "error", "fixup-outside-store"},
    {"9:3", "error", "procedure-number"},
    {"10:1", "warning", "lower-case-p"},
    {"11:3", "warning", "blanks-before-type"},
    {"12:2", "warning", "not-a-record-type"},
    {"13:13", "warning", "text-after-checksum"},
    {"14", "error", "store-exhausted"},
    {"14:133", "warning", "text-past-column-132"},
    {"15", "warning", "procedure-twice"},
    {"14", "note", "store-exhausted-later"},
    {"20", "warning", "lines-after-end"},
    {"21:1", "warning", "text-after-ctrl-z"},
};

// Runs the checker on one object held under the name "prog.obj", which the expected texts repeat.
// The name goes after the options, so an option that takes a value must bring it along, or it
// would swallow the file name. The options are a copy, and the caller's list stays as it was.
CheckerOutcome runChecker(std::vector<std::string> options, const std::string& object) {
  options.push_back("prog.obj");
  return checkWith(options, {{"prog.obj", object}});
}

// Splits at each newline and leaves the newline out. Two newlines in a row give an empty line, and
// text after the last newline is dropped, so only finished lines are counted.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// In line order, those of one line in the order found: the store note,
// found when the file ends, stands on its line.
std::vector<Expected> inLineOrder() {
  std::vector<Expected> sorted = EVERY_FAULT_DIAGNOSTICS;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Expected& a, const Expected& b) { return std::stoi(a.place) < std::stoi(b.place); });
  return sorted;
}

// Walks the report with one cursor, so a missing, extra or misplaced line shows up as a mismatch
// at the next expected diagnostic or in the final count.
TEST(OnePass, EveryFaultOfARefusedFileInTheTextReport) {
  const CheckerOutcome run = runChecker({"--load-address", FAULTS_ADDRESS}, EVERY_FAULT);
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> lines = linesOf(run.output);
  std::size_t at = 0;
  for (const Expected& diagnostic : inLineOrder()) {
    SCOPED_TRACE(diagnostic.name);
    ASSERT_LT(at, lines.size()) << run.output;
    const std::string& line = lines[at++];
    // The colon and blank after the place keep a bare "14" from matching a line that begins
    // "14:133".
    EXPECT_TRUE(line.starts_with(std::string("prog.obj:") + diagnostic.place + ": " + diagnostic.severity + ": "))
        << line;
    // The mark stands between the message and the bracketed name, so a diagnostic wrongly marked,
    // or wrongly left unmarked, is told apart by the end of its line.
    const std::string end = std::string(diagnostic.afterStop ? " (after the loader stops)" : "") + " [" +
                            diagnostic.name + "]";
    EXPECT_TRUE(line.ends_with(end)) << line;
    // The loader's own lines beside the line it refused, before any later one.
    if (std::string(diagnostic.place) == "3:11") {
      // Three lines quoting the loader stand between 3:11 and 4:7. The bound also asks for a line
      // after them, since more diagnostics must follow, and the cursor then steps over the three
      // together.
      ASSERT_LT(at + 3, lines.size()) << run.output;
      EXPECT_EQ(lines[at], "prog.obj:3: note: the loader prints \"Checksum error in P1 record \" [loader-prints]");
      EXPECT_EQ(lines[at + 2], "prog.obj:3: note: the loader prints \"Loading error\" [loader-prints]");
      at += 3;
    }
  }
  // Then the verdict.
  ASSERT_EQ(lines.size(), at + 1) << run.output;
  EXPECT_EQ(lines[at], "prog.obj: refused: line 3 fails its check");
  // The address is FAULTS_ADDRESS as a number, and the two must change together. A block of 7
  // bytes is shorter than most records here, so reading has to join them across blocks.
  EXPECT_EQ(disagreement(EVERY_FAULT, 0xFF8B, 7), "");
}

// Looks for the same diagnostics as the text test, in the same order, by searching the raw JSON
// text. The spelling and order of the keys are therefore part of what is checked.
TEST(OnePass, EveryFaultOfARefusedFileInTheJsonList) {
  const CheckerOutcome run = runChecker({"--json", "--load-address", FAULTS_ADDRESS}, EVERY_FAULT);
  EXPECT_EQ(run.status, 1);
  const std::size_t list = run.output.find("\"diagnostics\":[");
  ASSERT_NE(list, std::string::npos);
  std::size_t at = list;
  for (const Expected& diagnostic : inLineOrder()) {
    SCOPED_TRACE(diagnostic.name);
    const std::string place = diagnostic.place;
    // With no colon, find gives npos, and substr(0, npos) below then takes the whole place as the
    // line number while the column becomes null.
    const std::size_t colon = place.find(':');
    const std::string column = colon == std::string::npos ? "null" : place.substr(colon + 1);
    const std::string start =
        "{\"line\":" + place.substr(0, colon) + ",\"column\":" + column + ",\"end_column\":";
    // Each search starts where the entry before it ended, so an entry that exists but stands too
    // early is not found.
    const std::size_t found = run.output.find(start, at);
    ASSERT_NE(found, std::string::npos) << "in line order after " << at;
    // The entry is cut at the first closing brace, which works only while no message contains one.
    const std::size_t next = run.output.find('}', found);
    const std::string entry = run.output.substr(found, next - found + 1);
    EXPECT_NE(entry.find(std::string(",\"severity\":\"") + diagnostic.severity + "\",\"code\":\"" + diagnostic.name +
                         "\",\"message\":"),
              std::string::npos)
        << entry;
    EXPECT_TRUE(entry.ends_with(diagnostic.afterStop ? ",\"after_stop\":true}" : ",\"after_stop\":false}")) << entry;
    at = next;
  }
  // Record objects begin with the same key, so this also requires that no record be listed after
  // the diagnostics.
  EXPECT_EQ(run.output.find("{\"line\":", at), std::string::npos) << "no diagnostic more";
  // A field's last column, and null with no column.
  EXPECT_NE(run.output.find("{\"line\":8,\"column\":3,\"end_column\":6,"), std::string::npos);
  // A fault of the whole line has neither a first nor a last column, and both keys are still
  // written, as null.
  EXPECT_NE(run.output.find("{\"line\":14,\"column\":null,\"end_column\":null,\"severity\":\"error\""),
            std::string::npos);
  // The loader's verdict and lines as they were; the records after the stop marked.
  EXPECT_NE(run.output.find("\"loads\":false,\"failed_line\":3,\"loader_output\":[\"Binary loader for Halvorn "
                            "V1.0\",\"Checksum error in P1 record \",\"Loading ended due to checkerror in record : "
                            "3\",\"Loading error\"],\"image\":null,"),
            std::string::npos);
  EXPECT_NE(run.output.find("\"error\":\"checksum $C6, but the fields give $C5\",\"column\":11,\"after_stop\":false}"),
            std::string::npos);
  EXPECT_NE(run.output.find("{\"line\":16,\"type\":\"P1\",\"address\":65497,\"bytes\":\"040506\""), std::string::npos)
      << "PC past the data bytes of every code record after the stop whose count is readable";
}

// The count byte covers the data bytes and the checksum, so $04 means three data bytes and moves
// the PC from $2FA3 to $2FA6. The P4 record that follows takes the PC as its entry address and so
// makes the move visible.
TEST(OnePass, PcAfterARefusedCodeRecordMovesOnlyWhenItsCountIsReadable) {
  struct Case {
    const char* refused;
    std::int32_t entryAddress;  // of the P4 record after it
  };
  const Case cases[] = {
      {"P104A9008DC6", 0x2FA6},       // a checksum mismatch: past its three bytes
      {"P104A9OO8DC5", 0x2FA6},       // a bad data byte: past them all the same
      {"P104A9", 0x2FA6},             // cut short
      {"P1ZZA9008DC5", 0x2FA3},       // the count unreadable: PC stays
      {"P1FF0000", 0x2FA3},           // a count too large: PC stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    const std::string object = std::string(c.refused) + "\r\nP400MAINPROGA2\r\nP9\r\n";
    const CollectedCheck check = checkObject(object);
    // The refused record, the P4 and the P9 each give one record, which makes index 1 below the
    // P4.
    ASSERT_EQ(check.report.records.size(), 3u);
    EXPECT_EQ(check.report.records[1].entryAddress, c.entryAddress);
    // The refused record is not itself after the stop; the marks begin with the next one.
    EXPECT_EQ(check.report.recordsAfterStop, (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(check.report.entries.set[0] == false) << "entries are the loader's, set before its stop";
    EXPECT_EQ(disagreement(object, 0x2FA3, 5), "");
  }
}

// From $FFD5 three bytes fill $FFD5..$FFD7 and leave the PC at $FFD8, one past the limit, which
// makes this the smallest overrun.
TEST(OnePass, AStoreExhaustedOnceIsNotListedAgain) {
  // The refused record exhausts the store; every later code record would
  // too, and one note counts them; a later checksum fault is still listed.
  const std::string object = codeRecord({1, 2, 3}) + "\r\n" + codeRecord({4}) + "\r\n; comment\r\n" +
                             "P104A9008DC6\r\n" + codeRecord({5}) + "\r\n";
  const CheckerOutcome run = runChecker({"--load-address", "$FFD5"}, object);
  EXPECT_EQ(run.output,
            "prog.obj:1: error: store exhausted: the record's bytes end at $FFD7 and leave PC at $FFD8; the loader "
            "keeps the top 40 store positions, $FFD8..$FFFF, free, so PC may be at most $FFD7 [store-exhausted]\n"
            "prog.obj:1: note: 3 later code records (up to line 5) would not fit the store either (after the loader "
            "stops) [store-exhausted-later]\n"
            "prog.obj:1: note: the loader prints \"Store exhausted in P1 record \" [loader-prints]\n"
            "prog.obj:1: note: the loader prints \"Loading ended due to checkerror in record : 1\" [loader-prints]\n"
            "prog.obj:1: note: the loader prints \"Loading error\" [loader-prints]\n"
            "prog.obj:4:11: error: checksum $C6, but the fields give $C5 (after the loader stops) [checksum-mismatch]\n"
            "prog.obj:5: warning: no end record (P9): the end of the file ends the object (after the loader stops) "
            "[no-end-record]\n"
            "prog.obj: refused: line 1 fails its check\n");
  EXPECT_EQ(disagreement(object, 0xFFD5, 4), "");
}

// A record's own line comes before the diagnostics about it. The refused record carries no mark,
// while the P9 behind it does.
TEST(OnePass, RecordsInTheTextReportOnlyWhenAskedFor) {
  const std::string object = "P104A9008DC6\r\nP9\r\n";
  EXPECT_EQ(runChecker({}, object).output.find("P1 3 bytes"), std::string::npos);
  const CheckerOutcome run = runChecker({"--records"}, object);
  EXPECT_TRUE(run.output.starts_with("prog.obj:1: P1 3 bytes A9 00 8D at $2FA3..$2FA5\n"
                                     "prog.obj:1:11: error: checksum $C6, but the fields give $C5 [checksum-mismatch]\n"
                                     "prog.obj:1: note: the loader prints \"Checksum error in P1 record \" "
                                     "[loader-prints]\n"
                                     "prog.obj:1: note: the loader prints \"Loading ended due to checkerror in "
                                     "record : 1\" [loader-prints]\n"
                                     "prog.obj:1: note: the loader prints \"Loading error\" [loader-prints]\n"
                                     "prog.obj:2: P9 end record (after the loader stops)\n"))
      << run.output;
}

// The object gives four different warnings and still loads, so what silencing removes can be read
// straight from the output.
TEST(SilencedWarnings, ByNameOrAll) {
  const std::string object = "p104A9008DC5\r\nPX\r\n" + codeRecord({1}) + " ; one\r\n";
  const CheckerOutcome all = runChecker({}, object);
  // The record "P10201FC" is eight characters long, which puts the ignored text at column 9. It
  // stores one byte, yet the image counts two, because the image runs up to and including the PC
  // at $2FA4.
  EXPECT_EQ(all.output,
            "prog.obj:1:1: warning: 'p' in lower case: not a record, passed over [lower-case-p]\n"
            "prog.obj:2:2: warning: no record type PX: passed over [not-a-record-type]\n"
            "prog.obj:3:9: warning: 6 characters after the checksum field ignored [text-after-checksum]\n"
            "prog.obj:3: warning: no end record (P9): the end of the file ends the object [no-end-record]\n"
            "prog.obj: loads: image $2FA3..$2FA4 (2 bytes), 0 procedure entries\n");
  // Covers both spellings, the name as the next argument and the name after "=", and shows that
  // the option can be repeated.
  const CheckerOutcome some = runChecker({"--no-warn", "lower-case-p", "--no-warn=no-end-record"}, object);
  EXPECT_EQ(some.status, 0);
  EXPECT_EQ(some.output,
            "prog.obj:2:2: warning: no record type PX: passed over [not-a-record-type]\n"
            "prog.obj:3:9: warning: 6 characters after the checksum field ignored [text-after-checksum]\n"
            "prog.obj: loads: image $2FA3..$2FA4 (2 bytes), 0 procedure entries\n");
  // An empty list has to remain in the JSON as [], so that a reader finds both keys whatever was
  // silenced.
  const CheckerOutcome none = runChecker({"--no-warnings", "--json"}, object);
  EXPECT_NE(none.output.find("\"warnings\":[],\"diagnostics\":[],\"loads\":true"), std::string::npos) << none.output;
  // Errors are never silenced.
  const CheckerOutcome refused = runChecker({"--no-warnings"}, "P104A9008DC6\r\nPX\r\n");
  EXPECT_TRUE(refused.output.starts_with(
      "prog.obj:1:11: error: checksum $C6, but the fields give $C5 [checksum-mismatch]\n"
      "prog.obj:1: note: the loader prints"))
      << refused.output;
}

TEST(SilencedWarnings, AnUnknownNameIsAUsageError) {
  // Two refusals are kept apart: a name that is in no table, and the name of an error or a note,
  // which exists but cannot be silenced.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--no-warn", "lower-case"}, "'lower-case' names no warning"},
      {{"--no-warn=checksum"}, "'checksum' names no warning"},
      {{"--no-warn", "checksum-mismatch"}, "'checksum-mismatch' is no warning: only warnings can be silenced"},
      {{"--no-warn", "store-exhausted-later"}, "'store-exhausted-later' is no warning: only warnings can be silenced"},
      {{"--no-warn"}, "option '--no-warn' needs a warning's name"},
  };
  for (const auto& [options, message] : cases) {
    SCOPED_TRACE(message);
    std::vector<std::string> arguments = options;
    // A bare "--no-warn" must stay the last argument, because a file name after it would be taken
    // as the warning's name and hide the fault. "--no-warn=checksum" is a single argument too, but
    // holds its value and gets the file.
    if (arguments.size() > 1 || arguments[0] != "--no-warn") arguments.push_back("prog.obj");
    FakePlatform platform;
    platform.arguments = {"halvornobjcheck"};
    platform.arguments.insert(platform.arguments.end(), arguments.begin(), arguments.end());
    // The file exists and is valid, so status 2 can come only from the options. Nothing may reach
    // standard output, which shows that no file was reported on before the refusal.
    platform.files["prog.obj"] = EXAMPLE;
    EXPECT_EQ(checker::runChecker(platform), 2);
    EXPECT_EQ(platform.standardOutput, "");
    EXPECT_TRUE(platform.standardError.starts_with("halvornobjcheck: " + message + "\nUsage: ")) << platform.standardError;
  }
}

TEST(Mends, BlankLinesAfterTheEndPassOthersDoNot) {
  struct Case {
    std::string afterEnd;
    std::string warning;  // "" for none
  };
  const Case cases[] = {
      {"\r\n", ""},
      {"\r\n  \t\r\n\r\n", ""},
      {"\n\n", ""},
      {"\r\n; note\r\n\r\n", "prog.obj:3: warning: line 3 after the end record is never read [lines-after-end]\n"},
      {"; a\r\n\r\nP1\r\n\r\n",
       "prog.obj:2: warning: lines 2..4 after the end record are never read [lines-after-end]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.afterEnd);
    const CheckerOutcome run = runChecker({}, "P9\r\n" + c.afterEnd);
    // With no code record the PC never leaves $2FA3, and the image is that one position.
    EXPECT_EQ(run.output, c.warning + "prog.obj: loads: image $2FA3..$2FA3 (1 byte), 0 procedure entries\n");
  }
}

// An upper-case letter or a digit after the P looks like a record type and is warned about at
// column 2. A lone P, "P-" and "Program" pass in silence, and P9 is a real type that ends the
// object.
TEST(Mends, APFollowedByNoRecordTypeIsWarnedAboutUnlessItIsAWord) {
  const CheckerOutcome run = runChecker({}, "PX\r\nP\r\nP-\r\nProgram notes\r\nPZ1\r\nP5\r\nP9\r\n");
  EXPECT_EQ(run.output,
            "prog.obj:1:2: warning: no record type PX: passed over [not-a-record-type]\n"
            "prog.obj:5:2: warning: no record type PZ: passed over [not-a-record-type]\n"
            "prog.obj:6:2: warning: no record type P5: passed over [not-a-record-type]\n"
            "prog.obj: loads: image $2FA3..$2FA3 (1 byte), 0 procedure entries\n");
}

TEST(Mends, HelpListsEveryOption) {
  FakePlatform platform;
  platform.arguments = {"halvornobjcheck", "--help"};
  EXPECT_EQ(checker::runChecker(platform), 0);
  for (const char* option : {"--load-address ADDRESS", "--json", "--records", "--no-warn NAME", "--no-warnings",
                             "--help", "--version", "  --  "}) {
    // The newline and two blanks tie the match to the start of a help entry, so a mention inside a
    // description does not count. The entry for "--" carries its own leading blanks, which are
    // skipped because the prefix supplies them; its trailing blanks keep it from matching "--json"
    // and the like.
    EXPECT_NE(platform.standardOutput.find(std::string("\n  ") + (option[0] == ' ' ? option + 2 : option)),
              std::string::npos)
        << option;
  }
}

}  // namespace
}  // namespace halvorn::testing
