// The object file checker held against the loader on arbitrary object file
// bytes: the same verdict, failed line and output lines, a fault explained
// for exactly the record the loader refused, and after the loader's stop a
// fault for exactly the records its handlers refuse when made to go on.
// Input: two bytes of load address (low byte first), one byte that sets the
// size of the checker's read blocks, then the object file itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "checker/loader_agreement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::int32_t address = data[0] | (data[1] << 8);
  const std::size_t blockSize = 1 + data[2];
  const std::string object(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::string found = halvorn::testing::disagreement(object, address, blockSize);
  if (!found.empty()) {
    std::fprintf(stderr, "checker and loader disagree: %s\n", found.c_str());
    std::abort();
  }
  return 0;
}
