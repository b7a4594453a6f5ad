// Names in the JSON and SARIF reports: UTF-8, as the platform makes it of
// the code page that names are held in; where names are bytes, valid UTF-8
// as it stands and U+FFFD for every other byte.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "checker/checker_run.h"
#include "code_page_932.h"
#include "platform/fake_platform.h"

namespace halvorn::testing {
namespace {

using Json = nlohmann::json;

// A fault on line 1, so that the SARIF log has a result at the file.
const std::string refused = "P104A9008DC6\r\n";

// A fake whose names are held in a code page of its own, or in bytes.
struct CodePage {
  std::string leads;
  std::map<std::string, std::string> utf8OfAnsi;
  std::string separators;
};

const CodePage BYTES{"", {}, "/"};
// Code page 1251's letters of "файл".
const CodePage CYRILLIC{"", {{"\xF4", "ф"}, {"\xE0", "а"}, {"\xE9", "й"}, {"\xEB", "л"}}, "\\/:"};
// Code page 932, whose 表 ends in the byte of "\".
const CodePage JAPANESE{codePage932LeadBytes(), {{TRAIL5C, "表"}}, "\\/:"};

std::string runOn(const CodePage& codePage, const std::string& report, const std::string& name) {
  FakePlatform platform;
  platform.leads = codePage.leads;
  platform.utf8OfAnsi = codePage.utf8OfAnsi;
  platform.separators = codePage.separators;
  platform.arguments = {"halvornobjcheck", report, name, "missing-" + name};
  platform.files[name] = refused;
  (void)checker::runChecker(platform);
  return platform.standardOutput;
}

TEST(ReportNames, Utf8OfTheCodePageOfNames) {
  const struct {
    const char* why;
    const CodePage& codePage;
    std::string name;
    std::string file;  // the JSON report's, parsed
    std::string uri;   // the SARIF log's
  } rows[] = {
      {"one byte a character", CYRILLIC, "\xF4\xE0\xE9\xEB.obj", "файл.obj", "%D1%84%D0%B0%D0%B9%D0%BB.obj"},
      // The trail byte $5C is no folder's end.
      {"a trail byte of $5C", JAPANESE, std::string(TRAIL5C) + "bad.obj", "表bad.obj", "%E8%A1%A8bad.obj"},
      {"a folder of two-byte characters", JAPANESE, std::string(TRAIL5C) + "\\bad.obj", "表\\bad.obj",
       "%E8%A1%A8/bad.obj"},
      // Names of bytes: a name that is UTF-8 as it stands, and one that is
      // not, each byte of it that is no part of a UTF-8 character then U+FFFD
      // in JSON (the URI keeps every byte).
      {"UTF-8 bytes", BYTES, "caf\xC3\xA9.obj", "café.obj", "caf%C3%A9.obj"},
      {"bytes that are no UTF-8", BYTES, "caf\xE9.obj", "caf\uFFFD.obj", "caf%E9.obj"},
      {"UTF-8 beside bytes that are not", BYTES, "\xC3\xA9\xE9\xC3.obj", "é\uFFFD\uFFFD.obj", "%C3%A9%E9%C3.obj"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    const std::string json = runOn(row.codePage, "--json", row.name);
    EXPECT_EQ(Json::parse(json.substr(0, json.find('\n')))["file"], row.file);
    const Json log = Json::parse(runOn(row.codePage, "--sarif", row.name))["runs"][0];
    EXPECT_EQ(log["results"][0]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"], row.uri);
    // The file that cannot be read is named in the same characters.
    EXPECT_EQ(log["invocations"][0]["toolExecutionNotifications"][0]["message"]["text"],
              "missing-" + row.file + ": File not found");
  }
}

}  // namespace
}  // namespace halvorn::testing
