/*
 * Checks one object file held in memory and returns its page as a string, which the report's write
 * function extends piece by piece.
 */
#include "checker/html_check.h"

#include "checker/html_report.h"
#include "checker/object_check.h"
#include "loader/byte_source.h"

namespace halvorn::checker {

std::string htmlPageOf(std::string_view name, std::string_view bytes, std::int32_t loadAddress,
                       const Silenced& silenced) {
  std::string page;
  HtmlReport report([&page](std::string_view piece) { page += piece; });
  MemorySource source(bytes);
  ObjectChecker checker(silenced);
  // Bytes in memory are read whole: no read fails.
  (void)checker.check(source, name, name, loadAddress, report);
  // Writes the page's end; without it the string stops after the section.
  report.finish();
  return page;
}

}  // namespace halvorn::checker
