// One list in line order for every face: the text report, JSON's
// "diagnostics" (and "warnings", its warnings and notes), the SARIF log, the
// language server and the library give the same diagnostics in the same
// order, item by item, from a file with faults on many lines, before the
// loader's stop and after it.
#include <gtest/gtest.h>
#include <halvorn/halvorn.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "checker/checker_run.h"
#include "lsp/lsp_session.h"
#include "platform/fake_platform.h"
#include "record_builders.h"

namespace halvorn::testing {
namespace {

using nlohmann::json;

constexpr std::string_view afterStop = " (after the loader stops)";

// One diagnostic as every face can tell it: the message with the after-stop
// mark where it lies after the stop, as the text report words it.
struct Item {
  std::int32_t line = 0;
  std::int32_t column = 0;  // 0 where it has none
  std::string severity;
  std::string code;
  std::string message;

  friend bool operator==(const Item&, const Item&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Item& item) {
    return out << item.line << ':' << item.column << ' ' << item.severity << ' ' << item.code << ' '
               << item.message;
  }
};

std::string marked(const std::string& message, bool isAfterStop) {
  return isAfterStop ? message + std::string(afterStop) : message;
}

std::string run(const std::vector<std::string>& options, const std::string& object) {
  FakePlatform platform;
  platform.arguments = {"halvornobjcheck"};
  platform.arguments.insert(platform.arguments.end(), options.begin(), options.end());
  platform.arguments.push_back("prog.obj");
  platform.files["prog.obj"] = object;
  (void)checker::runChecker(platform);
  return platform.standardOutput;
}

// "prog.obj:LINE[:COLUMN]: SEVERITY: MESSAGE [CODE]", the loader's lines left
// out (JSON and the library carry them in "loader_output").
std::vector<Item> textItems(const std::string& object) {
  std::vector<Item> items;
  const std::string text = run({}, object);
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = text.substr(start, end - start);
    if (!line.ends_with("]") || line.ends_with("[loader-prints]")) continue;
    Item item;
    std::size_t at = line.find(':') + 1;
    item.line = std::stoi(line.substr(at));
    at = line.find(':', at) + 1;
    if (line[at] != ' ') {
      item.column = std::stoi(line.substr(at));
      at = line.find(':', at) + 1;
    }
    const std::size_t severityEnd = line.find(':', at + 1);
    item.severity = line.substr(at + 1, severityEnd - at - 1);
    const std::size_t codeStart = line.rfind(" [");
    item.message = line.substr(severityEnd + 2, codeStart - severityEnd - 2);
    item.code = line.substr(codeStart + 2, line.size() - codeStart - 3);
    items.push_back(item);
  }
  return items;
}

std::vector<Item> jsonItems(const json& diagnostics) {
  std::vector<Item> items;
  for (const json& d : diagnostics) {
    items.push_back({d["line"], d["column"].is_null() ? 0 : d["column"].get<std::int32_t>(), d["severity"], d["code"],
                     marked(d["message"], d["after_stop"])});
  }
  return items;
}

std::vector<Item> sarifItems(const std::string& object) {
  std::vector<Item> items;
  const json log = json::parse(run({"--sarif"}, object));
  for (const json& result : log["runs"][0]["results"]) {
    const json& region = result["locations"][0]["physicalLocation"]["region"];
    items.push_back({region["startLine"], region.value("startColumn", 0), result["level"], result["ruleId"],
                     result["message"]["text"]});
  }
  return items;
}

std::vector<Item> libraryItems(const std::string& object) {
  std::vector<Item> items;
  for (const Diagnostic& d : load(object).diagnostics) {
    items.push_back({d.line, d.column.value_or(0), std::string(severityName(d.severity)), d.code,
                     marked(d.message, d.afterStop)});
  }
  return items;
}

std::vector<Item> serverItems(const std::string& object) {
  const Session session = runSession(initialized() + opened(json(object).dump()) + shutDown());
  const std::vector<json> published = withMethod(session, "textDocument/publishDiagnostics");
  EXPECT_EQ(published.size(), 1u);
  std::vector<Item> items;
  if (published.empty()) return items;
  const char* severities[] = {"", "error", "warning", "note"};
  for (const json& d : published[0]["params"]["diagnostics"]) {
    std::string message = d["message"];
    // The server says of the refused line's error where the loader stops.
    constexpr std::string_view stops = "; the loader stops at this line";
    if (message.ends_with(stops)) message.resize(message.size() - stops.size());
    const json& start = d["range"]["start"];
    items.push_back({start["line"].get<std::int32_t>() + 1, start["character"].get<std::int32_t>() + 1,
                     severities[d["severity"].get<int>()], d["code"], message});
  }
  return items;
}

TEST(OneList, EveryFaceGivesTheSameItemsInLineOrder) {
  const std::string object = "P400MAINPROGA2\r\n"                             // 1
                             "p104A9008DC5\r\n" +                             // 2: lower-case-p
                             codeRecord({1, 2}) + " ; two\r\n" +              // 3: text-after-checksum
                             fixupRecord(0x40, 0x1234) + "\r\n" +             // 4: past the image, found at the end
                             "P104A9008DC6\r\n"                               // 5: the loader stops here
                             "P104A9OO8DC5\r\n"                               // 6: not-hex
                             "PX\r\n" +                                       // 7: not-a-record-type
                             fixupRecord(0x50, 0x1234) + "\r\n" +             // 8: past the image after the stop
                             "P400MAINPROGA2\r\n"                             // 9: procedure-twice
                             "P9\r\n"                                         // 10
                             "; after\r\n";                                   // 11: lines-after-end
  const std::vector<Item> text = textItems(object);
  const json report = json::parse(run({"--json"}, object));
  const std::vector<Item> inJson = jsonItems(report["diagnostics"]);
  // The list holds every kind of item, before and after the stop, in line order.
  std::vector<std::string> codes;
  for (const Item& item : text) codes.push_back(item.code + (item.message.ends_with(afterStop) ? " after" : ""));
  EXPECT_EQ(codes, (std::vector<std::string>{"lower-case-p", "text-after-checksum", "fixup-past-image",
                                             "checksum-mismatch", "not-hex after", "not-a-record-type after",
                                             "fixup-past-image after", "procedure-twice after",
                                             "lines-after-end after"}));
  EXPECT_EQ(inJson, text);
  EXPECT_EQ(sarifItems(object), text);
  EXPECT_EQ(libraryItems(object), text);
  // The server's range of a diagnostic without a column is its whole line.
  std::vector<Item> fromColumnOne = text;
  for (Item& item : fromColumnOne) item.column = std::max(item.column, 1);
  EXPECT_EQ(serverItems(object), fromColumnOne);
  // "warnings", for the tools that read it: the same warnings and notes in the same order.
  std::vector<json> warnings;
  for (const json& d : report["diagnostics"]) {
    if (d["severity"] != "error") warnings.push_back({{"line", d["line"]}, {"column", d["column"]}, {"text", d["message"]}});
  }
  EXPECT_EQ(report["warnings"], json(warnings));
}

}  // namespace
}  // namespace halvorn::testing
