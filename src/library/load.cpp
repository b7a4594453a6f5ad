// load, loadFile and their visits: the loader's own load and the checker
// in one pass, on the bytes given or on a file through the guest platform,
// with an image and a reader of the call's own.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "checker/object_check.h"
#include "halvorn/halvorn.h"
#include "library/arguments.h"
#include "library/path_file.h"
#include "library/result_report.h"
#include "library/system_errors.h"
#include "loader/byte_source.h"

namespace halvorn {

namespace {

using library::checkedLoadAddress;

// Room for the records of an object file of `lines` lines, made once: a
// list grown step by step costs more than the checker's whole pass, in
// fresh pages. Bounded, so that a long file of comment lines reserves
// little that it would never use.
constexpr std::size_t recordsReserved = std::size_t{1} << 16;

// The lines of `bytes`, counted at memchr's speed.
std::size_t linesIn(std::string_view bytes) {
  std::size_t lines = 1;
  // An empty view may hold no pointer at all, which memchr must never see.
  if (bytes.empty()) return lines;
  for (const char* at = bytes.data(), *end = at + bytes.size();
       (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr; ++at) {
    ++lines;
  }
  return lines;
}

std::string_view asText(ViewOf<std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.span().data()), bytes.size()};
}

// The object file `bytes` checked into `report`.
void checkBytes(std::string_view bytes, std::int32_t address, std::string_view name, checker::Report& report) {
  const std::string shown(name);
  MemorySource source(bytes);
  (void)checker::ObjectChecker().check(source, shown, shown, address, report);
}

// The object file at `path` checked into `report`.
void checkFile(const std::filesystem::path& path, std::int32_t address, checker::Report& report) {
  // One of its own for every call: the native platform keeps the files it opened.
  const std::unique_ptr<Platform> native = makeGuestPlatform();
  library::PathFile file(*native, path);
  const std::string console = native->pathToConsoleOutput(path);
  const checker::CheckOutcome outcome = checker::ObjectChecker().check(file, file.shown(), console, address, report);
  if (outcome.verdict == checker::Verdict::unreadable) throw file.error(outcome.failure);
}

}  // namespace

LoadResult load(std::string_view bytes, std::int64_t loadAddress, std::string_view name, Records records) {
  const std::int32_t address = checkedLoadAddress(loadAddress);
  LoadResult result;
  if (records == Records::keep) result.records.reserve(std::min(linesIn(bytes), recordsReserved));
  library::ResultReport report(result, records);
  checkBytes(bytes, address, name, report);
  return result;
}

LoadResult load(ViewOf<std::uint8_t> bytes, std::int64_t loadAddress, std::string_view name, Records records) {
  return load(asText(bytes), loadAddress, name, records);
}

LoadResult loadFile(const std::filesystem::path& path, std::int64_t loadAddress, Records records) {
  const std::int32_t address = checkedLoadAddress(loadAddress);
  LoadResult result;
  library::ResultReport report(result, records);
  checkFile(path, address, report);
  return result;
}

LoadResult visitRecords(std::string_view bytes, const RecordVisitor& visit, std::int64_t loadAddress,
                        std::string_view name) {
  const std::int32_t address = checkedLoadAddress(loadAddress);
  if (!visit) throw ArgumentError("visit", "is empty: it calls nothing");
  LoadResult result;
  library::ResultReport report(result, visit);
  checkBytes(bytes, address, name, report);
  return result;
}

LoadResult visitRecords(ViewOf<std::uint8_t> bytes, const RecordVisitor& visit, std::int64_t loadAddress,
                        std::string_view name) {
  return visitRecords(asText(bytes), visit, loadAddress, name);
}

LoadResult visitFileRecords(const std::filesystem::path& path, const RecordVisitor& visit, std::int64_t loadAddress) {
  const std::int32_t address = checkedLoadAddress(loadAddress);
  if (!visit) throw ArgumentError("visit", "is empty: it calls nothing");
  LoadResult result;
  library::ResultReport report(result, visit);
  checkFile(path, address, report);
  return result;
}

}  // namespace halvorn
