// The server's diagnostics are the checker's own list, as the JSON report
// gives it: every name, column, end column, severity and message, with the
// refused line's and the after-stop marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/checker_run.h"
#include "lsp/language_server_run.h"
#include "lsp/lsp_session.h"
#include "record_builders.h"

namespace halvorn::testing {
namespace {

using Json = nlohmann::json;

// A warning before the stop, the refused line, faults and warnings after
// it, and the notes that come only when the file ends.
const std::string FAULTS = "P400MAINPROGA2\r\n" + codeRecord({0xA9, 0x00, 0x8D}) + " ; note\r\n" +
                           "P104A9008DC6\r\n"     // 3: refused
                           "P104A9OO8DC5\r\n"     // 4: not hex, after the stop
                           "P400MAINPROGA2\r\n"   // 5: procedure twice
                           "PX\r\n"               // 6
                           "P9\r\n"
                           "; after the end\r\n";

Json jsonDiagnostics(const std::string& object, const std::string& address) {
  FakePlatform platform;
  platform.arguments = {"halvornobjcheck", "--json", "--load-address", address, "-"};
  platform.standardInput = object;
  EXPECT_EQ(checker::runChecker(platform), 1);
  return Json::parse(platform.standardOutput)["diagnostics"];
}

TEST(LanguageServerDiagnostics, TheCheckersListWithTheStopMarked) {
  const Json expected = jsonDiagnostics(FAULTS, "$2FA3");
  const Session session = runSession(initialized() + opened(Json(FAULTS).dump()) + shutDown());
  const std::vector<Json> published = withMethod(session, "textDocument/publishDiagnostics");
  ASSERT_EQ(published.size(), 1u);
  const Json& diagnostics = published[0]["params"]["diagnostics"];
  ASSERT_EQ(diagnostics.size(), expected.size());
  ASSERT_GE(expected.size(), 5u);
  const std::vector<std::string> severities = {"", "error", "warning", "note"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Json& want = expected[i];
    const Json& got = diagnostics[i];
    SCOPED_TRACE(want.dump());
    EXPECT_EQ(got["code"], want["code"]);
    EXPECT_EQ(severities[got["severity"].get<std::size_t>()], want["severity"]);
    EXPECT_EQ(got["range"]["start"]["line"], want["line"].get<int>() - 1);
    // ASCII lines: a character is a byte.
    if (!want["column"].is_null()) {
      EXPECT_EQ(got["range"]["start"]["character"], want["column"].get<int>() - 1);
      EXPECT_EQ(got["range"]["end"]["character"], want["end_column"]);
    }
    std::string message = want["message"];
    if (want["after_stop"]) {
      message += " (after the loader stops)";
    } else if (want["severity"] == "error") {
      message += "; the loader stops at this line";
    }
    EXPECT_EQ(got["message"], message);
  }
  EXPECT_EQ(diagnostics[1]["message"], "checksum $C6, but the fields give $C5; the loader stops at this line");
  EXPECT_EQ(diagnostics[2]["message"],
            "'O' in data byte 2 is not a hexadecimal digit (after the loader stops)");
}

TEST(LanguageServerDiagnostics, SilencedOnTheCommandLine) {
  FakePlatform platform;
  platform.arguments = {"halvornobjcheck", "--lsp", "--no-warn", "not-a-record-type", "--load-address", "$FFF0"};
  platform.standardInput = initialized() + opened(R"("PX\r\nP104A9008DC5\r\nP9\r\n")") + shutDown();
  EXPECT_EQ(checker::runChecker(platform, lsp::runLanguageServerFor), 0);
  const Session session = readSession(0, platform.standardOutput);
  const std::vector<Json> published = withMethod(session, "textDocument/publishDiagnostics");
  ASSERT_EQ(published.size(), 1u);
  const Json& diagnostics = published[0]["params"]["diagnostics"];
  ASSERT_EQ(diagnostics.size(), 1u);
  // At $FFF0 the three bytes reach the store's free top.
  EXPECT_EQ(diagnostics[0]["code"], "store-exhausted");
}

}  // namespace
}  // namespace halvorn::testing
