// Reads the failure report that a run of the loader wrote to standard error.
#pragma once

#include <regex>
#include <string>

namespace halvorn::testing {

// The message of a well-formed failure report (its code address aside), or
// "(no report) " and the text when standard error holds anything else.
inline std::string reportedMessage(const std::string& error) {
  static const std::regex report(
      "An unhandled exception occurred at \\$[0-9A-F]{8}:\r\n"
      "EInOutError: ([^\r\n]*)\r\n"
      "(  [A-Za-z]+\r\n)+\r\n");
  std::smatch match;
  return std::regex_match(error, match, report) ? match[1].str() : "(no report) " + error;
}

}  // namespace halvorn::testing
