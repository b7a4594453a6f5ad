// The page's calls into the check, as plain C functions of the WebAssembly
// module: the page copies the object file into the module's memory, checks
// it, and reads the results from there until its next check.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "web/page_check.h"

namespace {

halvorn::web::PageCheck& lastCheck() {
  static halvorn::web::PageCheck check;
  return check;
}

}  // namespace

extern "C" {

// The address that the loader takes for `text` (UTF-8), as the summary's
// "address" gives it: JSON, until the next call.
const char* halvornAddress(const char* text) {
  static std::string json;
  json.clear();
  halvorn::web::appendAddressJson(json, text, halvorn::web::takenAddress(text));
  return json.c_str();
}

// Checks the `size` bytes at `bytes` as the object file `name` (UTF-8),
// loaded at the address that `addressText` gives in the loader's syntax;
// `withPage` nonzero: the --html page made too.
void halvornCheck(const char* bytes, std::size_t size, const char* name, const char* addressText, int withPage) {
  lastCheck().check(std::string_view(bytes, size), name, addressText, withPage != 0);
}

// The last check's summary: JSON, in UTF-8.
const char* halvornSummary() { return lastCheck().summary().data(); }
std::size_t halvornSummarySize() { return lastCheck().summary().size(); }

// The last check's --html page, in UTF-8.
const char* halvornReport() { return lastCheck().page().data(); }
std::size_t halvornReportSize() { return lastCheck().page().size(); }

// The image file and the procedure address table file of the last check.
const std::uint8_t* halvornImageFile() { return lastCheck().imageFile().data(); }
std::size_t halvornImageFileSize() { return lastCheck().imageFile().size(); }
const std::uint8_t* halvornTableFile() { return lastCheck().tableFile().data(); }
std::size_t halvornTableFileSize() { return lastCheck().tableFile().size(); }

}
