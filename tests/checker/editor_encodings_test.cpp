// Text that Windows editors save, warned of in every face: the JSON report
// with its columns, the SARIF log, the language server, and silenced by name.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "checker/checker_outcome.h"
#include "checker/checker_run.h"
#include "lsp/language_server_run.h"
#include "lsp/lsp_session.h"
#include "record_builders.h"

namespace halvorn::testing {
namespace {

using Json = nlohmann::json;

// The example saved with a mark: its entry record goes with line 1.
std::string marked() { return "\xEF\xBB\xBF" + EXAMPLE; }
const std::string BOM =
    "a UTF-8 byte order mark starts line 1: the loader passes over the line and so loses its P4 record; save the "
    "file without the mark";
// The text P9 with CR LF in two-byte units, with no mark before it. The length is given because
// the string holds zero bytes; built from the pointer alone it would stop after "P".
const std::string utf16 = std::string("P\0" "9\0" "\r\0" "\n\0", 8);
const std::string WIDE =
    "UTF-16 text (little-endian): the loader reads it byte by byte and finds no record in it; save the file as "
    "ASCII or UTF-8";

TEST(EditorEncodings, TheJsonReportsWarningsAndDiagnostics) {
  const CheckerOutcome run = checkWith({"--json", "marked.obj", "wide.obj"}, {{"marked.obj", marked()}, {"wide.obj", utf16}});
  EXPECT_EQ(run.status, 0);
  // Each file's JSON object stands on a line of its own, in the order of the arguments, so the
  // first line feed parts marked.obj from wide.obj.
  const std::size_t lineEnd = run.output.find('\n');
  const Json marked = Json::parse(run.output.substr(0, lineEnd));
  const Json wide = Json::parse(run.output.substr(lineEnd + 1));
  EXPECT_EQ(marked["warnings"][0], Json({{"line", 1}, {"column", nullptr}, {"text", BOM}}));
  // Both of the whole line: the mark shows in no editor.
  EXPECT_EQ(marked["diagnostics"][0], Json({{"line", 1}, {"column", nullptr}, {"end_column", nullptr},
                                            {"severity", "warning"}, {"code", "byte-order-mark"}, {"message", BOM},
                                            {"after_stop", false}}));
  EXPECT_EQ(marked["diagnostics"].size(), 1u);
  EXPECT_EQ(marked["entries"], Json::array()) << "entry 0 stood on the line passed over";
  EXPECT_EQ(wide["diagnostics"][0], Json({{"line", 1}, {"column", nullptr}, {"end_column", nullptr},
                                          {"severity", "warning"}, {"code", "utf-16-text"}, {"message", WIDE},
                                          {"after_stop", false}}));
  // The P9 is not seen between its zero bytes, so the same file is also warned of for lacking an
  // end record.
  EXPECT_EQ(wide["diagnostics"][1]["code"], "no-end-record");
}

TEST(EditorEncodings, TheSarifLogsResults) {
  const CheckerOutcome run = checkWith({"--sarif", "marked.obj", "wide.obj"}, {{"marked.obj", marked()}, {"wide.obj", utf16}});
  EXPECT_EQ(run.status, 0);
  const Json log = Json::parse(run.output);
  const Json& results = log["runs"][0]["results"];
  // One result for marked.obj and two for wide.obj, whose second diagnostic is the missing end
  // record that the JSON test shows.
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0]["ruleId"], "byte-order-mark");
  EXPECT_EQ(results[0]["level"], "warning");
  EXPECT_EQ(results[0]["message"]["text"], BOM);
  // The whole region is compared, so a column or an end line in it would fail the test: the
  // warning is of the line as a whole.
  EXPECT_EQ(results[0]["locations"][0]["physicalLocation"]["region"], Json({{"startLine", 1}}));
  EXPECT_EQ(results[1]["ruleId"], "utf-16-text");
  EXPECT_EQ(results[1]["locations"][0]["physicalLocation"]["region"], Json({{"startLine", 1}}));
}

TEST(EditorEncodings, TheLanguageServerPublishesThem) {
  // Dumping the text as a Json value gives a quoted JSON string with line ends and zero bytes
  // escaped, ready to be put into the message.
  const Session session = runSession(initialized() + opened(Json(marked()).dump()) +
                                     opened(Json(utf16).dump(), "file:///wide.obj") + shutDown());
  const std::vector<Json> published = withMethod(session, "textDocument/publishDiagnostics");
  ASSERT_EQ(published.size(), 2u);
  const Json& marked = published[0]["params"]["diagnostics"];
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0]["code"], "byte-order-mark");
  EXPECT_EQ(marked[0]["message"], BOM);
  EXPECT_EQ(marked[0]["range"]["start"], Json::parse(R"({"line":0,"character":0})"));
  EXPECT_NE(marked[0]["range"]["end"], marked[0]["range"]["start"]) << "the whole line";
  EXPECT_EQ(published[1]["params"]["diagnostics"][0]["code"], "utf-16-text");
}

TEST(EditorEncodings, TheTextReportTellsThemFirst) {
  // Before the records and faults of the lines that follow line 1.
  const CheckerOutcome run =
      checkWith({"--records", "marked.obj"}, {{"marked.obj", "\xEF\xBB\xBFP400MAINPROGA2\r\nP104A9008DC6\r\nP9\r\n"}});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.output.starts_with("marked.obj:1: warning: " + BOM + " [byte-order-mark]\n"
                                     "marked.obj:2: P1 3 bytes A9 00 8D at $2FA3..$2FA5\n"
                                     "marked.obj:2:11: error: checksum $C6, but the fields give $C5 [checksum-mismatch]\n"))
      << run.output;
}

TEST(EditorEncodings, NotClaimedOfBytesThatCouldNotBeRead) {
  // The mark read, the record after it not: which record is lost is unknown.
  FakePlatform platform;
  platform.arguments = {"halvornobjcheck", "marked.obj"};
  platform.files["marked.obj"] = marked();
  // The first read returns exactly the three bytes of the mark, and the second, number 1 counted
  // from 0, fails with code 5. The checker has then seen the mark but not the record behind it, so
  // it reports only the failure.
  platform.readBlockSize = 3;
  platform.failures = {{Call::Read, 1, 5}};
  EXPECT_EQ(checker::runChecker(platform), 2);
  EXPECT_EQ(platform.standardOutput, "");
  EXPECT_EQ(platform.standardError, "halvornobjcheck: marked.obj: Access denied\n");
}

TEST(EditorEncodings, SilencedByName) {
  const CheckerOutcome run = checkWith({"--no-warn", "byte-order-mark", "--no-warn=utf-16-text", "marked.obj", "wide.obj"},
                                       {{"marked.obj", marked()}, {"wide.obj", utf16}});
  EXPECT_EQ(run.status, 0);
  // Silencing hides only the warning: the lost P4 record still shows in the count of 0 entries,
  // where EXAMPLE without the mark has 1. The missing end record has another code, so its warning
  // stays.
  EXPECT_EQ(run.output,
            "marked.obj: loads: image $2FA3..$2FA6 (4 bytes), 0 procedure entries\n"
            "wide.obj:3: warning: no end record (P9): the end of the file ends the object [no-end-record]\n"
            "wide.obj: loads: image $2FA3..$2FA3 (1 byte), 0 procedure entries\n");
}

}  // namespace
}  // namespace halvorn::testing
