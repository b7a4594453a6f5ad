// The checker's HTML page of arbitrary object file bytes under an arbitrary
// name, taken apart by the tests' strict reader of the page: well-formed
// whatever the file holds, or the input is a finding.
// Input: two bytes of load address (low byte first), one byte giving the
// length of the name, the name, then the object file itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "checker/html_check.h"
#include "checker/html_shape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::int32_t address = data[0] | (data[1] << 8);
  const std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::size_t nameLength = data[2] < rest.size() ? data[2] : rest.size();
  const std::string page = halvorn::checker::htmlPageOf(rest.substr(0, nameLength), rest.substr(nameLength), address);
  const halvorn::testing::HtmlShape shape = halvorn::testing::readHtmlPage(page);
  if (!shape.fault.empty()) {
    std::fprintf(stderr, "the page is not well-formed: %s\n", shape.fault.c_str());
    std::abort();
  }
  return 0;
}
