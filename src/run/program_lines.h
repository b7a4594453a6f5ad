// The lines that the loader program prints around its load, in its own
// words: the object file checker tells a file's whole run with them too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "format/hex_text.h"

namespace halvorn {

// Every run's first line.
inline constexpr std::string_view bannerLine = "Binary loader for Halvorn V1.0";
// The one line of a run given a load address outside the store: it opens no file.
inline constexpr std::string_view outOfRangeLine = "Load address out of range";
// After the load report of a refused load.
inline constexpr std::string_view loadingErrorLine = "Loading error";

// The final report of a complete run: `name` as the console shows it, and
// the low 16 bits of the load address as four upper-case hexadecimal digits.
inline std::string createdLine(std::string_view name, std::int32_t loadAddress) {
  const auto address = upperHexDigits<4>(static_cast<std::uint32_t>(loadAddress));
  std::string line = "Program binary and Procedure address table created for ";
  line.append(name).append(" at $").append(address.data(), address.size());
  return line;
}

}  // namespace halvorn
