// The library's errors, and its version held to the build's.
#include "halvorn/halvorn.h"

#include <array>
#include <string_view>
#include <utility>

namespace halvorn {

namespace {

// The numbers of `text`, "MAJOR.MINOR.PATCH", taken apart.
constexpr std::array<int, 3> versionNumbers(std::string_view text) {
  std::array<int, 3> numbers{};
  std::size_t part = 0;
  for (const char c : text) {
    if (c == '.') {
      // A dot moves on to the next number. Evaluated inside a static_assert, so a fourth number
      // would index past the array and stop the build.
      ++part;
    } else {
      // "12" builds up as 1, then 1 * 10 + 2 = 12.
      numbers[part] = numbers[part] * 10 + (c - '0');
    }
  }
  return numbers;
}

}  // namespace

static_assert(version == HALVORN_VERSION, "the header's version is the project's (CMakeLists.txt)");
static_assert(versionNumbers(version) == std::array<int, 3>{versionMajor, versionMinor, versionPatch});

// The base is initialised before the members, so its message is joined while both parameters are
// still whole; only then are they moved from.
ArgumentError::ArgumentError(std::string argument, std::string detail)
    : std::invalid_argument(argument + ": " + detail), argument_(std::move(argument)), detail_(std::move(detail)) {}

FileError::FileError(std::error_code code, const std::string& path, const std::string& reason)
    : std::system_error(code, reason), path_(path), reason_(reason), message_(path + ": " + reason) {}

}  // namespace halvorn
