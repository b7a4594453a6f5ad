// The library's facts are the checker's JSON report's, key for key: every
// shipped example and every seed of the checker's fuzz corpus (faults of
// every kind, after the loader's stop too), loaded both ways.
#include <gtest/gtest.h>
#include <halvorn/halvorn.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "checker/checker_run.h"
#include "checker/json_text.h"
#include "e2e/shipped_examples.h"
#include "platform/fake_platform.h"

namespace halvorn::testing {
namespace {

using nlohmann::json;

// Bytes as the JSON report writes them: valid UTF-8 as it stands, U+FFFD
// for every other byte.
json bytesText(std::string_view bytes) {
  std::string quoted;
  checker::appendJsonText(quoted, bytes);
  return json::parse(quoted);
}

json optional(const std::optional<std::int32_t>& value) { return value ? json(*value) : json(nullptr); }

json entryJson(const json& number, const std::array<char, nameLength>& name, std::int32_t address) {
  return {{"number", number}, {"name", bytesText(std::string_view(name.data(), name.size()))}, {"address", address}};
}

json recordJson(const Record& record) {
  std::string hex;
  for (const std::uint8_t byte : record.bytes()) {
    hex += "0123456789ABCDEF"[byte >> 4];
    hex += "0123456789ABCDEF"[byte & 0xF];
  }
  return {{"line", record.line},
          {"type", std::string("P") + record.type},
          {"address", optional(record.address)},
          {"bytes", hex},
          {"entry", record.entry ? entryJson(optional(record.entry->number), record.entry->name, record.entry->address)
                                 : json(nullptr)},
          {"checksum", {{"found", optional(record.checksum.found)}, {"expected", optional(record.checksum.expected)}}},
          {"error", record.error ? json(*record.error) : json(nullptr)},
          {"column", optional(record.column)},
          {"after_stop", record.afterStop}};
}

// The library's result under the JSON report's keys.
json resultJson(const LoadResult& result) {
  json out = {{"loads", result.loads}, {"failed_line", optional(result.failedLine)}};
  out["records"] = json::array();
  for (const Record& record : result.records) out["records"].push_back(recordJson(record));
  out["diagnostics"] = json::array();
  for (const Diagnostic& d : result.diagnostics) {
    out["diagnostics"].push_back({{"line", d.line},
                                  {"column", optional(d.column)},
                                  {"end_column", optional(d.endColumn)},
                                  {"severity", severityName(d.severity)},
                                  {"code", d.code},
                                  {"message", d.message},
                                  {"after_stop", d.afterStop}});
  }
  out["loader_output"] = json::array();
  for (const std::string& line : result.loaderOutput) out["loader_output"].push_back(bytesText(line));
  out["image"] = result.loads ? json{{"first", *result.imageFirst}, {"last", *result.imageLast}} : json(nullptr);
  out["entries"] = json::array();
  for (const ProcedureEntry& entry : result.entries) {
    out["entries"].push_back(entryJson(entry.number, entry.name, entry.address));
  }
  return out;
}

// The checker program's --json report on `object`, less what the library
// does not repeat (the file, the address, the warnings' older form).
json checkerJson(const std::string& object, std::int32_t address) {
  FakePlatform platform;
  platform.arguments = {"halvornobjcheck", "--json", "--load-address", std::to_string(address), "x.obj"};
  platform.files["x.obj"] = object;
  (void)checker::runChecker(platform);
  json report = json::parse(platform.standardOutput);
  for (const char* key : {"file", "load_address", "warnings"}) report.erase(key);
  return report;
}

TEST(LibraryJsonAgreement, EveryExampleAndCheckerSeedGivesTheJsonReportsFacts) {
  std::vector<std::filesystem::path> objects;
  for (const std::string& name : exampleNames()) objects.push_back(EXAMPLES / (name + ".obj"));
  for (const auto& seed : std::filesystem::directory_iterator(HALVORN_CHECKER_SEEDS)) objects.push_back(seed.path());
  ASSERT_GT(objects.size(), 30u);
  for (const std::filesystem::path& path : objects) {
    const std::string object = readBytes(path);
    for (const std::int32_t address : {0x2FA3, 0, 0xFFD5}) {
      SCOPED_TRACE(path.filename().string() + " at " + std::to_string(address));
      EXPECT_EQ(resultJson(load(object, address, "x.obj")), checkerJson(object, address));
    }
  }
}

}  // namespace
}  // namespace halvorn::testing
