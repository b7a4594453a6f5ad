#include "library/arguments.h"

#include "format/loader_limits.h"
#include "halvorn/halvorn.h"

namespace halvorn::library {

namespace {

// The characters that end a line, or the object file, wherever they stand.
constexpr std::string_view lineEnders("\r\n\x1a", 3);

}  // namespace

std::string decimal(std::int64_t value) { return std::to_string(value); }

std::int64_t checkedRange(std::int64_t value, std::int64_t first, std::int64_t last, const std::string& argument) {
  if (value < first || value > last) {
    throw ArgumentError(argument, decimal(value) + " is outside " + decimal(first) + ".." + decimal(last));
  }
  return value;
}

std::int32_t checkedLoadAddress(std::int64_t address) {
  return static_cast<std::int32_t>(checkedRange(address, 0, MAXSTORE, "loadAddress"));
}

void checkName(std::string_view name, const std::string& argument, const std::string& which) {
  if (name.size() > SHLEN) {
    throw ArgumentError(argument, which + "the name holds " + decimal(static_cast<std::int64_t>(name.size())) +
                                      " bytes, more than " + decimal(SHLEN));
  }
  // Each of them would end the record's line, or the file, inside the name.
  if (name.find_first_of(lineEnders) != std::string_view::npos) {
    throw ArgumentError(argument, which + "the name holds a CR, LF or Ctrl-Z");
  }
}

}  // namespace halvorn::library
