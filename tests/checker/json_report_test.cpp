// The --json report: its strings, its shape, and its bounds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "checker/checker_run.h"
#include "checker/diagnostic_list.h"
#include "checker/json_report.h"
#include "checker/json_text.h"
#include "record_builders.h"

namespace halvorn::testing {
namespace {

// Starts from an empty string, so the result is what appendJsonText adds for this one text, its
// quotes included.
std::string jsonText(const std::string& text) {
  std::string out;
  checker::appendJsonText(out, text);
  return out;
}

// The one rule for bytes that are not UTF-8: valid UTF-8 as it stands,
// U+FFFD for each byte that is no part of it; JSON's own escapes.
TEST(JsonStrings, Utf8AsItStandsAndEveryOtherByteReplaced) {
  const std::string R = "\xEF\xBF\xBD";  // U+FFFD
  // The replacement goes byte by byte and not by sequence: ED A0 80 must give three U+FFFD, and
  // the cut-off E2 82 two. A decoder that puts one mark for a whole broken sequence fails these
  // rows. The slash must stay unescaped, and 0x7F must be escaped although JSON does not ask for
  // it.
  const struct {
    const char* why;
    // A string and not a pointer, because one row holds a NUL, which needs an explicit length.
    std::string bytes;
    std::string json;
  } rows[] = {
      {"UTF-8", "d\xC3\xA9j\xC3\xA0/\xE2\x82\xAC.obj", "\"d\xC3\xA9j\xC3\xA0/\xE2\x82\xAC.obj\""},
      {"four bytes", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
      {"a Latin-1 byte", "caf\xE9", "\"caf" + R + "\""},
      {"a name cut inside a character", "ABCDEFG\xC3", "\"ABCDEFG" + R + "\""},
      {"UTF-8 beside a byte that is not", "\xC3\xA9\xE9x", "\"\xC3\xA9" + R + "x\""},
      {"bytes that begin nothing", "\x80\xFF", "\"" + R + R + "\""},
      {"an overlong NUL", "\xC0\x80", "\"" + R + R + "\""},
      {"a surrogate", "\xED\xA0\x80", "\"" + R + R + R + "\""},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\"" + R + R + R + R + "\""},
      {"a sequence cut short", "\xE2\x82", "\"" + R + R + "\""},
      {"a NUL", std::string("\0", 1), "\"\\u0000\""},
      {"quotes and backslashes", "a\"b\\c/", "\"a\\\"b\\\\c/\""},
      {"escapes of their own", "\t\r\n\b\f", "\"\\t\\r\\n\\b\\f\""},
      {"other control characters", "\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(jsonText(row.bytes), row.json);
    // Tests the expectation and not the output: a row whose expected text were itself no JSON
    // would otherwise go unnoticed.
    EXPECT_TRUE(nlohmann::json::accept(row.json));
  }
}

struct CheckerRun {
  int status;
  std::string output;
  std::string error;
};

// Runs the checker on files held in memory. The pairs give both the order of the arguments and the
// contents behind each name, and `failures` makes chosen platform calls fail. Tests that need
// further options, such as a load address, set up a FakePlatform of their own.
CheckerRun runJson(const std::vector<std::pair<std::string, std::string>>& files,
                   std::vector<InjectedFailure> failures = {}) {
  FakePlatform platform;
  platform.arguments = {"halvornobjcheck", "--json"};
  for (const auto& [name, bytes] : files) {
    platform.arguments.push_back(name);
    platform.files[name] = bytes;
  }
  platform.failures = std::move(failures);
  const int status = checker::runChecker(platform);
  return {status, platform.standardOutput, platform.standardError};
}

// Compares the whole output, so the order of the keys, the absence of spaces and the line feed
// after each object are all fixed here. A new or moved key in the report must be entered in this
// text too.
TEST(JsonReport, OneObjectPerFileOnOneLine) {
  const CheckerRun run = runJson({{"prog.obj", EXAMPLE}, {"bad.obj", "; x\nP104A9008DC6\n"}});
  // One refused file is enough for status 1, though the other one loads.
  EXPECT_EQ(run.status, 1);
  // 12195 is $2FA3. The image's "last" is the address after the final byte: three bytes from 12195
  // fill 12195 to 12197, and the report says 12198. In the second file the checksum digits C6
  // (198, where 197 is expected) are characters 11 and 12 of the line, hence column 11 and
  // end_column 12.
  EXPECT_EQ(run.output,
            "{\"file\":\"prog.obj\",\"load_address\":12195,\"records\":["
            "{\"line\":1,\"type\":\"P4\",\"address\":null,\"bytes\":\"\","
            "\"entry\":{\"number\":0,\"name\":\"MAINPROG\",\"address\":12195},"
            "\"checksum\":{\"found\":162,\"expected\":162},\"error\":null,\"column\":null,\"after_stop\":false},"
            "{\"line\":2,\"type\":\"P1\",\"address\":12195,\"bytes\":\"A9008D\",\"entry\":null,"
            "\"checksum\":{\"found\":197,\"expected\":197},\"error\":null,\"column\":null,\"after_stop\":false},"
            "{\"line\":3,\"type\":\"P2\",\"address\":12196,\"bytes\":\"1234\",\"entry\":null,"
            "\"checksum\":{\"found\":184,\"expected\":184},\"error\":null,\"column\":null,\"after_stop\":false},"
            "{\"line\":4,\"type\":\"P9\",\"address\":null,\"bytes\":\"\",\"entry\":null,"
            "\"checksum\":{\"found\":null,\"expected\":null},\"error\":null,\"column\":null,\"after_stop\":false}],"
            "\"warnings\":[],\"diagnostics\":[],\"loads\":true,\"failed_line\":null,"
            "\"loader_output\":[\"Binary loader for Halvorn V1.0\",\"Program MAINPROG Loaded \","
            "\"Program binary and Procedure address table created for prog.obj at $2FA3\"],"
            "\"image\":{\"first\":12195,\"last\":12198},"
            "\"entries\":[{\"number\":0,\"name\":\"MAINPROG\",\"address\":12195}]}\n"
            "{\"file\":\"bad.obj\",\"load_address\":12195,\"records\":["
            "{\"line\":2,\"type\":\"P1\",\"address\":12195,\"bytes\":\"A9008D\",\"entry\":null,"
            "\"checksum\":{\"found\":198,\"expected\":197},"
            "\"error\":\"checksum $C6, but the fields give $C5\",\"column\":11,\"after_stop\":false}],"
            "\"warnings\":[{\"line\":2,\"column\":null,"
            "\"text\":\"no end record (P9): the end of the file ends the object\"}],"
            "\"diagnostics\":[{\"line\":2,\"column\":11,\"end_column\":12,\"severity\":\"error\","
            "\"code\":\"checksum-mismatch\",\"message\":\"checksum $C6, but the fields give $C5\","
            "\"after_stop\":false},"
            "{\"line\":2,\"column\":null,\"end_column\":null,\"severity\":\"warning\",\"code\":\"no-end-record\","
            "\"message\":\"no end record (P9): the end of the file ends the object\",\"after_stop\":true}],"
            "\"loads\":false,\"failed_line\":2,"
            "\"loader_output\":[\"Binary loader for Halvorn V1.0\",\"Checksum error in P1 record \","
            "\"Loading ended due to checkerror in record : 2\",\"Loading error\"],"
            "\"image\":null,\"entries\":[]}\n");
}

TEST(JsonReport, BytesOfNamesAndOutputAsUtf8OrReplaced) {
  // Entry 0's name as its record holds it; the same bytes reach the
  // loader's load report. Valid UTF-8 stands, every other byte is U+FFFD.
  const std::string R = "\xEF\xBF\xBD";
  const struct {
    const char* why;
    // Eight bytes in each row, padded with spaces where needed. The field is measured in bytes and
    // not in characters, so É takes two of the eight. The explicit length in the first row keeps
    // what follows the NUL.
    std::string name;
    std::string json;  // of the name, unquoted
  } rows[] = {
      {"a NUL, a quote and byte 233", std::string("A\0\"\xE9    ", 8), "A\\u0000\\\"" + R + "    "},
      {"a character of UTF-8", "CAF\xC3\x89   ", "CAF\xC3\x89   "},
      // P400ABCDEFGéA2 saved as UTF-8: the name field ends inside the é.
      {"a character cut by the field", "ABCDEFG\xC3", "ABCDEFG" + R},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    // The P9 record completes the file, so the load succeeds whatever bytes the name holds.
    const CheckerRun run = runJson({{"prog.obj", procedureRecord(0, row.name) + "\r\nP9\r\n"}});
    EXPECT_EQ(run.status, 0);
    // The name must read the same in all three places where the report shows it: the record's own
    // entry, the table of entries, and the loader's load message. The texts searched for stop
    // before the address, so they do not depend on where the program loads.
    EXPECT_NE(run.output.find("\"entry\":{\"number\":0,\"name\":\"" + row.json + "\""), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\"entries\":[{\"number\":0,\"name\":\"" + row.json + "\""), std::string::npos);
    EXPECT_NE(run.output.find("\"Program " + row.json + " Loaded \""), std::string::npos) << run.output;
  }
}

TEST(JsonReport, FaultsAndWarningsInOneRecordEach) {
  FakePlatform platform;
  // Chosen so that one record breaks two rules. Its three bytes fill $FFD5 to $FFD7 and leave PC
  // at $FFD8, one past the highest value allowed, and its checksum is wrong as well.
  platform.arguments = {"halvornobjcheck", "--json", "--load-address", "$FFD5", "prog.obj"};
  platform.files["prog.obj"] = "P104A9008DC6\r\n";
  EXPECT_EQ(checker::runChecker(platform), 1);
  // Both faults share the one "error" string, joined by a semicolon. The column is that of the
  // checksum, which comes first.
  EXPECT_NE(platform.standardOutput.find(
                "\"error\":\"checksum $C6, but the fields give $C5; store exhausted: the record's bytes end at $FFD7 "
                "and leave PC at $FFD8; the loader keeps the top 40 store positions, $FFD8..$FFFF, free, so PC may "
                "be at most $FFD7\",\"column\":11,\"after_stop\":false}"),
            std::string::npos)
      << platform.standardOutput;

  // Gives three warnings in the order of the file. "P104A9008DC5" is 12 characters long, so the
  // ignored " x" begins at column 13. The missing end record concerns the file as a whole, so it
  // has no column and comes last.
  const CheckerRun warned = runJson({{"prog.obj", "p1\r\nP104A9008DC5 x\r\n"}});
  EXPECT_NE(warned.output.find("\"warnings\":[{\"line\":1,\"column\":1,\"text\":\"'p' in lower case: not a record, "
                               "passed over\"},{\"line\":2,\"column\":13,\"text\":\"2 characters after the checksum "
                               "field ignored\"},{\"line\":2,\"column\":null,\"text\":\"no end record (P9): the end of "
                               "the file ends the object\"}]"),
            std::string::npos)
      << warned.output;
}

// Line numbers and addresses of every length, the line numbers mostly one
// after another, across 9 to 10, 99 to 100 and 999 to 1000, with gaps.
TEST(JsonReport, NumbersOfEveryLength) {
  // The shortest and longest numbers of one to five digits, except that the last is 65534: a fixup
  // writes two bytes, and these then end at 65535.
  const std::vector<int> offsets = {0, 9, 10, 99, 100, 999, 1000, 9999, 10000, 65534};
  std::string object;
  std::vector<std::pair<int, int>> expected;  // line, address
  int line = 0;
  for (int i = 0; i < 1200; ++i) {
    ++line;
    if (i % 97 == 5) {
      object += "; a comment\r\n";
      continue;
    }
    // Follows `i` and not the number of records, so an offset that falls on a comment line is left
    // out that time.
    const int offset = offsets[static_cast<std::size_t>(i) % offsets.size()];
    object += fixupRecord(offset, 0x1234) + "\r\n";
    expected.emplace_back(line, offset);
  }
  FakePlatform platform;
  // With load address 0 the address reported for a fixup equals its offset, which lets `expected`
  // hold the offsets themselves.
  platform.arguments = {"halvornobjcheck", "--json", "--load-address", "0", "prog.obj"};
  platform.files["prog.obj"] = object + "P9\r\n";
  checker::runChecker(platform);
  const nlohmann::json report = nlohmann::json::parse(platform.standardOutput);
  const nlohmann::json& records = report.at("records");
  // The extra record is P9, which the report lists like the others. The assertion ends the test
  // here on a mismatch, before the loop indexes past the end.
  ASSERT_EQ(records.size(), expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].at("line"), expected[i].first);
    EXPECT_EQ(records[i].at("address"), expected[i].second);
    EXPECT_EQ(records[i].at("checksum").at("found"), records[i].at("checksum").at("expected"));
  }
  EXPECT_EQ(records.back().at("line"), line + 1);
}

TEST(JsonReport, WarningsBeyondTheLimitAreCounted) {
  // The diagnostics wait for the end of the file: past the limit only their
  // number is kept, so that a file of any length is checked in bounded
  // memory; "warnings" lists the same warnings and the same note.
  std::string object;
  const std::size_t extra = 5;
  // Each lower-case "p9" is passed over with one warning and ends nothing. The real P9 after them
  // keeps a warning about a missing end record out of the count.
  for (std::size_t i = 0; i < checker::DiagnosticList::limit + extra; ++i) object += "p9\n";
  object += "P9\n";
  const CheckerRun run = runJson({{"prog.obj", object}});
  EXPECT_EQ(run.status, 0);
  std::size_t listed = 0;
  // Counts the entries of "warnings" alone, since those of "diagnostics" call their text
  // "message". Stepping on by one after each match keeps the search from finding the same place
  // again.
  for (std::size_t at = 0; (at = run.output.find("\"text\":", at)) != std::string::npos; ++at) ++listed;
  // The limit's worth of warnings, and one more entry for the note.
  EXPECT_EQ(listed, checker::DiagnosticList::limit + 1);
  // The note stands on the line of the first warning left out. With one warning a line, that is
  // the line after the limit.
  const std::string first = std::to_string(checker::DiagnosticList::limit + 1);
  EXPECT_NE(run.output.find("{\"line\":" + first +
                            ",\"column\":null,\"text\":\"5 more diagnostics not listed: 0 errors, 5 warnings\"}]"),
            std::string::npos);
}

TEST(JsonReport, TheNoteOnThoseLeftOutCountsThemBySeverity) {
  const std::string refused = "P104A9008DC6\n";  // refused, and each time again after the stop
  const auto times = [](int count, const std::string& line) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += line;
    return lines;
  };
  // The limit of 10000 gives the figures. First row: 20001 errors and 3 warnings are 20004, so
  // 10004 are left out. Last row: the first record brings two errors and the 9998 warnings fill
  // the list, which leaves one checksum error, the warnings for "p9" and for the missing end
  // record, and the store note.
  const struct {
    std::string object;
    // Leaves room for the code, so that the first two rows meet checksum errors only. 20001
    // records of three bytes come to 60003, which fits from address 0 but would pass $FFD7 (65495)
    // from $2FA3.
    std::string address;
    const char* note;
  } rows[] = {
      {times(20001, refused) + times(3, "p9\n") + "P9\n", "0",
       "10004 more diagnostics not listed: 10001 errors, 3 warnings"},
      {times(10001, refused) + "P9\n", "$2FA3", "1 more diagnostic not listed: 1 error, 0 warnings"},
      // Refused for its checksum and the store, then warnings up to the
      // limit; after them a store exhausted again (for the note, found at
      // the end), a checksum error, a warning, and no end record.
      {refused + times(9998, "p9\n") + codeRecord({1}) + "\n" + refused + "p9\n", "$FFD5",
       "4 more diagnostics not listed: 1 error, 2 warnings, 1 note"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.note);
    FakePlatform platform;
    platform.arguments = {"halvornobjcheck", "--json", "--load-address", row.address, "prog.obj"};
    platform.files["prog.obj"] = row.object;
    EXPECT_EQ(checker::runChecker(platform), 1);
    const nlohmann::json report = nlohmann::json::parse(platform.standardOutput);
    const nlohmann::json& diagnostics = report["diagnostics"];
    // The note comes on top of the limit and takes no place from a listed diagnostic.
    ASSERT_EQ(diagnostics.size(), checker::DiagnosticList::limit + 1);
    EXPECT_EQ(diagnostics.back()["code"], "more-diagnostics");
    EXPECT_EQ(diagnostics.back()["message"], row.note);
    // The same note closes "warnings" too, even in the first two rows, where errors fill the list
    // and no warning is left to show before it.
    EXPECT_EQ(report["warnings"].back()["text"], row.note);
  }
}

TEST(JsonReport, AFileThatFailsToReadStillEndsItsObject) {
  // The loader would end with a failure report: no load, and only its banner
  // on standard output.
  const CheckerRun run = runJson({{"prog.obj", EXAMPLE}}, {{Call::Read, 0, 5}});
  // Status 2 tells a file that could not be read from one that was read and refused, which gives
  // 1.
  EXPECT_EQ(run.status, 2);
  // The object is still closed and has all its keys, so whoever parses the output line by line
  // meets no broken JSON.
  EXPECT_EQ(run.output,
            "{\"file\":\"prog.obj\",\"load_address\":12195,\"records\":[],\"warnings\":[],\"diagnostics\":[],"
            "\"loads\":false,"
            "\"failed_line\":null,\"loader_output\":[\"Binary loader for Halvorn V1.0\"],\"image\":null,"
            "\"entries\":[]}\n");
  // The reason goes to standard error and leaves the JSON on standard output undisturbed.
  EXPECT_EQ(run.error, "halvornobjcheck: prog.obj: Access denied\n");
}

}  // namespace
}  // namespace halvorn::testing
