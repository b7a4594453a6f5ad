// load and loadFile: the loader's own load and the checker in one pass, on
// the bytes given or on a file through the guest platform, with an image
// and a reader of the call's own.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "checker/object_check.h"
#include "halvorn/halvorn.h"
#include "library/result_report.h"
#include "library/system_errors.h"
#include "loader/byte_source.h"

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

// The results of a check, made by `check` with the report it is handed.
template <class Check>
LoadResult checked(Records records, std::size_t lines, const std::string& name, Check check) {
  LoadResult result;
  if (records == Records::keep) result.records.reserve(std::min(lines, recordsReserved));
  library::ResultReport report(result, records);
  const checker::CheckOutcome outcome = check(report);
  if (outcome.verdict == checker::Verdict::unreadable) throw library::fileErrorFor(outcome.failure, name);
  return result;
}

}  // namespace

LoadResult load(std::string_view bytes, std::int64_t loadAddress, std::string_view name, Records records) {
  const std::int32_t address = checkedLoadAddress(loadAddress);
  const std::string shown(name);
  return checked(records, linesIn(bytes), shown, [&](checker::Report& report) {
    MemorySource source(bytes);
    return checker::ObjectChecker().check(source, shown, shown, address, report);
  });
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
  return checked(records, 0, path, [&](checker::Report& report) {
    return checker::ObjectChecker().check(*native, path, address, report);
  });
}

}  // namespace halvorn
