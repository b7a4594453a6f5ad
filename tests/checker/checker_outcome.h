// The whole checker run on the fake platform, as the command line gives it.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace halvorn::testing {

// Its exit status and what it wrote to standard output and standard error.
struct CheckerOutcome {
  int status;
  std::string output;
  std::string error;
};

// Runs the checker with `arguments` after its name, the fake holding
// `files` and `input` on standard input; the checker writes no file, and
// the run is held to that.
CheckerOutcome checkWith(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& files = {}, const std::string& input = "");

}  // namespace halvorn::testing
