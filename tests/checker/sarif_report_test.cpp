// The --sarif log: its rules are the table of names, its results the
// checker's one list with SARIF's columns, its file locations URIs, its
// exit statuses the text report's.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "checker/checker_outcome.h"
#include "checker/checker_run.h"
#include "diagnostics/diagnostic_table.h"
#include "checker/sarif_report.h"
#include "record_builders.h"

namespace halvorn::testing {
namespace {

using Json = nlohmann::json;

// Refused on line 2, a fault and a warning after the stop.
const std::string refused = "P400MAINPROGA2\r\nP104A9008DC6\r\nP104A9OO8DC5 ;\r\nPX\r\nP9\r\n";

TEST(SarifReport, RulesAreTheTableOfNames) {
  const CheckerOutcome run = checkWith({"--sarif", "good.obj"}, {{"good.obj", EXAMPLE}});
  EXPECT_EQ(run.status, 0);
  const Json log = Json::parse(run.output);
  EXPECT_EQ(log["version"], "2.1.0");
  const Json& rules = log["runs"][0]["tool"]["driver"]["rules"];
  ASSERT_EQ(rules.size(), diagnostics::diagnosticTable.size());
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const diagnostics::DiagnosticRow& row = diagnostics::diagnosticTable[i];
    SCOPED_TRACE(std::string(row.name));
    EXPECT_EQ(rules[i]["id"], std::string(row.name));
    EXPECT_EQ(rules[i]["shortDescription"]["text"], std::string(row.description));
    EXPECT_EQ(rules[i]["defaultConfiguration"]["level"], std::string(severityName(row.severity)));
  }
  EXPECT_EQ(log["runs"][0]["columnKind"], "unicodeCodePoints");
  EXPECT_EQ(log["runs"][0]["results"], Json::array());
  EXPECT_EQ(log["runs"][0]["invocations"][0]["executionSuccessful"], true);
  EXPECT_TRUE(run.output.ends_with("}\n"));
}

TEST(SarifReport, AResultForEachDiagnosticOfEveryFile) {
  const std::map<std::string, std::string> files = {{"dir/bad one.obj", refused}, {"good.obj", EXAMPLE}};
  const CheckerOutcome sarif = checkWith({"--sarif", "dir/bad one.obj", "good.obj", "-"}, files, "PX\r\n");
  EXPECT_EQ(sarif.status, 1);
  EXPECT_EQ(sarif.error, "");
  // The same diagnostics as the JSON report's, file after file.
  const CheckerOutcome json = checkWith({"--json", "dir/bad one.obj", "good.obj", "-"}, files, "PX\r\n");
  std::vector<Json> expected;
  std::istringstream lines(json.output);
  for (std::string line; std::getline(lines, line);) {
    const Json report = Json::parse(line);
    for (const Json& diagnostic : report["diagnostics"]) expected.push_back(diagnostic);
  }
  const Json log = Json::parse(sarif.output);
  const Json& results = log["runs"][0]["results"];
  ASSERT_EQ(results.size(), expected.size());
  ASSERT_EQ(results.size(), 5u);
  for (std::size_t i = 0; i < results.size(); ++i) {
    const Json& want = expected[i];
    const Json& got = results[i];
    SCOPED_TRACE(want.dump());
    EXPECT_EQ(got["ruleId"], want["code"]);
    EXPECT_EQ(diagnostics::diagnosticTable[got["ruleIndex"].get<std::size_t>()].name, want["code"].get<std::string>());
    EXPECT_EQ(got["level"], want["severity"]);
    const std::string mark = want["after_stop"] ? " (after the loader stops)" : "";
    EXPECT_EQ(got["message"]["text"], want["message"].get<std::string>() + mark);
    const Json& region = got["locations"][0]["physicalLocation"]["region"];
    EXPECT_EQ(region["startLine"], want["line"]);
    if (want["column"].is_null()) {
      EXPECT_FALSE(region.contains("startColumn"));
      EXPECT_FALSE(region.contains("endColumn"));
    } else {
      EXPECT_EQ(region["startColumn"], want["column"]);
      EXPECT_EQ(region["endColumn"], want["end_column"].get<int>() + 1);  // SARIF's end is exclusive
    }
  }
  EXPECT_EQ(results[0]["locations"][0]["physicalLocation"]["artifactLocation"],
            Json::parse(R"({"uri":"dir/bad%20one.obj"})"));
  EXPECT_EQ(results[0]["locations"][0]["physicalLocation"]["region"],
            Json::parse(R"({"startLine":2,"startColumn":11,"endColumn":13})"));
  EXPECT_EQ(results[3]["locations"][0]["physicalLocation"]["artifactLocation"],
            Json::parse(R"({"description":{"text":"standard input"}})"));
}

// The JSON report's columns count bytes; SARIF's count the characters
// that those bytes touch, as a viewer marks them.
TEST(SarifReport, ColumnsCountCharacters) {
  const std::string E_ACUTE = "\xC3\xA9";
  const std::string EMOJI = "\xF0\x9F\x98\x80";  // U+1F600, four bytes
  const struct {
    const char* why;
    std::string object;
    std::int32_t line;
    std::int32_t byteColumn, byteEnd;  // the JSON report's column and end_column
    std::int32_t startColumn, endColumn;  // SARIF's, the end exclusive
  } rows[] = {
      {"ASCII", "P400MAINPROGZZ\r\nP9\r\n", 1, 13, 14, 13, 15},
      {"e acute before the field", "P400" + E_ACUTE + "      ZZ\r\nP9\r\n", 1, 13, 14, 12, 14},
      {"an emoji before the field", "P400" + EMOJI + "    ZZ\r\nP9\r\n", 1, 13, 14, 10, 12},
      {"e acute inside the field", "P103" + E_ACUTE + "C5\r\nP9\r\n", 1, 5, 6, 5, 6},
      // The field's two bytes are half the emoji, which is marked whole.
      {"an emoji inside the field", "P103" + EMOJI + "C5\r\nP9\r\n", 1, 5, 6, 5, 6},
      // Half an emoji ends the name, the checksum field holds the other half.
      {"a field that begins inside a character", "P400ABCDEF" + EMOJI + "ZZ\r\nP9\r\n", 1, 13, 14, 11, 12},
      // A byte that begins no UTF-8 character (Latin-1, a cut sequence) is one.
      {"bytes that are no UTF-8", "P400\xE9\xF0\x9F     ZZ\r\nP9\r\n", 1, 13, 14, 13, 15},
      // The fields the line lacks lie past its end, a column each.
      {"a line cut short", "P400" + E_ACUTE + "      \r\nP9\r\n", 1, 13, 14, 12, 14},
      {"text after the record", procedureRecord(0, E_ACUTE + "      ") + " " + EMOJI + "x\r\nP9\r\n", 1, 15, 20,
       14, 17},
      // A Ctrl-Z on the line after the end, and on a line the loader reads.
      {"a Ctrl-Z after the end", "P9\r\n" + E_ACUTE + "\x1A" + "more", 2, 3, 3, 2, 3},
      {"a Ctrl-Z on a passed-over line", EMOJI + "x\x1A" + "more", 1, 6, 6, 3, 4},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    const std::map<std::string, std::string> files = {{"f.obj", row.object}};
    const Json json = Json::parse(checkWith({"--json", "f.obj"}, files).output);
    const Json log = Json::parse(checkWith({"--sarif", "f.obj"}, files).output);
    const Json& results = log["runs"][0]["results"];
    ASSERT_EQ(results.size(), json["diagnostics"].size());
    // The first diagnostic with a column, in both.
    std::size_t i = 0;
    while (i < results.size() && json["diagnostics"][i]["column"].is_null()) ++i;
    ASSERT_LT(i, results.size()) << json.dump();
    const Json& diagnostic = json["diagnostics"][i];
    EXPECT_EQ(diagnostic["line"], row.line);
    EXPECT_EQ(diagnostic["column"], row.byteColumn);
    EXPECT_EQ(diagnostic["end_column"], row.byteEnd);
    const Json& region = results[i]["locations"][0]["physicalLocation"]["region"];
    EXPECT_EQ(region["startLine"], row.line);
    EXPECT_EQ(region["startColumn"], row.startColumn) << region.dump();
    EXPECT_EQ(region["endColumn"], row.endColumn) << region.dump();
  }
}

TEST(SarifReport, AFileThatCannotBeReadIsTheInvocationsFailure) {
  const CheckerOutcome run = checkWith({"--sarif", "missing.obj", "good.obj"}, {{"good.obj", EXAMPLE}});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.error, "halvornobjcheck: missing.obj: File not found\n");
  const Json invocation = Json::parse(run.output)["runs"][0]["invocations"][0];
  EXPECT_EQ(invocation, Json::parse(R"({"executionSuccessful":false,"toolExecutionNotifications":[
      {"level":"error","message":{"text":"missing.obj: File not found"}}]})"));
}

TEST(SarifReport, FileNamesAsUriReferences) {
  const struct {
    const char* name;
    const char* separators;
    const char* uri;
  } rows[] = {
      {"a.obj", "/", "a.obj"},
      {"dir/my file.obj", "/", "dir/my%20file.obj"},
      {"/abs/x.obj", "/", "file:///abs/x.obj"},
      {"100%#?.obj", "/", "100%25%23%3F.obj"},
      {"a:b.obj", "/", "a%3Ab.obj"},  // no scheme
      {"d\xC3\xA9j\xC3\xA0.obj", "/", "d%C3%A9j%C3%A0.obj"},
      {"back\\slash", "/", "back%5Cslash"},
      {"dir\\a.obj", "\\/", "dir/a.obj"},
      {"C:\\dir\\a.obj", "\\/", "file:///C:/dir/a.obj"},
      {"c:/dir/a.obj", "\\/", "file:///c:/dir/a.obj"},
      {"\\\\server\\share\\a.obj", "\\/", "file://server/share/a.obj"},
      {"\\dir\\a.obj", "\\/", "file:///dir/a.obj"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string uri;
    checker::appendFileUri(uri, row.name, row.separators);
    EXPECT_EQ(uri, row.uri);
  }
}

// The manual page's entry of each diagnostic, in its order: the name
// and its line, troff's marks taken out.
std::vector<std::pair<std::string, std::string>> manualPageDiagnostics() {
  std::ifstream page(HALVORN_CHECKER_MAN_PAGE);
  EXPECT_TRUE(page.is_open()) << HALVORN_CHECKER_MAN_PAGE;
  std::vector<std::pair<std::string, std::string>> entries;
  bool inSection = false;
  bool nameNext = false;
  bool inEntry = false;
  const auto plain = [](std::string text) {
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
    return text;
  };
  for (std::string line; std::getline(page, line);) {
    if (line.starts_with(".SH")) inSection = line == ".SH DIAGNOSTICS";
    if (!inSection) continue;
    if (line == ".TP") {
      nameNext = true;
    } else if (line == ".PP") {
      inEntry = false;
    } else if (nameNext) {
      entries.push_back({plain(line.substr(3)), ""});  // ".B name"
      nameNext = false;
      inEntry = true;
    } else if (inEntry) {
      std::string& text = entries.back().second;
      // ".B word" and ".BR word :" are words in bold, the second followed by the punctuation.
      std::string words = line.starts_with(".BR ") ? line.substr(4) : line.starts_with(".B ") ? line.substr(3) : line;
      if (line.starts_with(".BR ")) words.erase(words.find(' '), 1);
      if (!text.empty() && !words.starts_with(':')) text += ' ';
      text += plain(words);
    }
  }
  return entries;
}

TEST(DiagnosticNames, TheManualPageListsTheTable) {
  const auto entries = manualPageDiagnostics();
  ASSERT_EQ(entries.size(), diagnostics::diagnosticTable.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const diagnostics::DiagnosticRow& entry = diagnostics::diagnosticTable[i];
    EXPECT_EQ(entries[i].first, entry.name);
    // The page's line goes on from the name, the table's is a sentence.
    std::string description(entry.description);
    std::string onThePage = entries[i].second;
    description[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(description[0])));
    onThePage[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(onThePage[0])));
    EXPECT_EQ(onThePage, description) << entry.name;
  }
}

}  // namespace
}  // namespace halvorn::testing
