// What the loader program is expected to do with each shipped example, read
// from the files beside it, for the library's tests to hold its results to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace halvorn::testing {

struct ExampleFacts {
  std::string name;    // NAME of examples/NAME.obj
  std::string object;  // its bytes
  std::int32_t loadAddress = 0;
  std::vector<std::uint8_t> image;  // NAME.expected-bin
  std::vector<std::uint8_t> table;  // NAME.expected-proc
  std::vector<std::string> output;  // NAME.expected-stdout, one line each, CR LF removed
  int status = 0;                   // NAME.expected-status
};

// Every shipped example, sorted by name.
std::vector<ExampleFacts> shippedExamples();

}  // namespace halvorn::testing
