// The checks that every call makes of its arguments before it does
// anything: each refusal an ArgumentError that names the argument and says
// why, every std::int64_t taken as given, none wrapped into range.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace halvorn::library {

// `value` in decimal, as a message shows it.
std::string decimal(std::int64_t value);

// `value` when it lies in first..last, else ArgumentError naming `argument`.
std::int64_t checkedRange(std::int64_t value, std::int64_t first, std::int64_t last, const std::string& argument);
// A load address: 0..65535.
std::int32_t checkedLoadAddress(std::int64_t address);
// A procedure name that an entry record can hold: at most SHLEN bytes,
// none of which would end the record's line or the file. `which` leads the
// detail of a refusal ("entry 3: ").
void checkName(std::string_view name, const std::string& argument, const std::string& which);

}  // namespace halvorn::library
