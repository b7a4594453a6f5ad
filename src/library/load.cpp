// load and loadFile: the real loader and the real checker in one run, in a
// world of the library's own, with a state of the call's own.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "checker/memory_platform.h"
#include "checker/object_check.h"
#include "halvorn/halvorn.h"
#include "library/result_report.h"
#include "library/system_errors.h"
#include "state/loader_state.h"

namespace halvorn {

namespace {

std::int32_t checkedLoadAddress(std::int64_t address) {
  if (address < 0 || address > MAXSTORE) {
    throw ArgumentError("loadAddress", std::to_string(address) + " is outside 0.." + std::to_string(MAXSTORE));
  }
  return static_cast<std::int32_t>(address);
}

// Room for the records of an object file of `lines` lines, made once: a
// vector grown step by step costs more than the checker's whole pass, in
// fresh pages. Bounded, so that a long file of comment lines reserves
// little that it would never use.
constexpr std::size_t RECORDSRESERVED = std::size_t{1} << 16;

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

// The object file `name` as `native` opens it ("-": its standard input),
// checked; the output files' bytes kept instead of written.
LoadResult loadThrough(Platform& native, const std::string& name, std::int32_t address, Records records,
                       std::size_t lines) {
  LoadResult result;
  if (records == Records::KEEP) result.records.reserve(std::min(lines, RECORDSRESERVED));
  checker::KeptOutputFiles kept;
  checker::ObjectChecker checker(native);
  checker.keepOutputFiles(&kept);
  library::ResultReport report(result, records);
  const checker::CheckOutcome outcome = checker.check(name, address, report);
  if (outcome.verdict == checker::Verdict::UNREADABLE) throw library::fileErrorFor(outcome.failure, name);
  // Created in this order, and empty unless the file loads.
  if (!kept.empty()) result.image.assign(kept[0].begin(), kept[0].end());
  if (kept.size() > 1) result.table.assign(kept[1].begin(), kept[1].end());
  return result;
}

}  // namespace

LoadResult load(std::string_view bytes, std::int64_t loadAddress, std::string_view name, Records records) {
  const std::int32_t address = checkedLoadAddress(loadAddress);
  checker::MemoryPlatform world(bytes);
  return loadThrough(world, std::string(name), address, records, linesIn(bytes));
}

LoadResult load(std::span<const std::uint8_t> bytes, std::int64_t loadAddress, std::string_view name,
                Records records) {
  return load(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), loadAddress, name,
              records);
}

LoadResult loadFile(const std::string& path, std::int64_t loadAddress, Records records) {
  const std::int32_t address = checkedLoadAddress(loadAddress);
  // One of its own for every call: the native platform keeps the files it opened.
  const std::unique_ptr<Platform> native = makeGuestPlatform();
  return loadThrough(*native, path, address, records, 0);
}

}  // namespace halvorn
