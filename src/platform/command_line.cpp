#include "platform/command_line.h"

namespace halvorn {

namespace {

bool isSeparator(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && isSeparator(line[i])) ++i;
    if (i == line.size()) break;
    std::string argument;
    bool quoted = false;
    while (i < line.size() && (quoted || !isSeparator(line[i]))) {
      if (line[i] != '"') {
        argument += line[i++];
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        i += 2;  // "" is dropped without leaving or entering quotes
      } else {
        quoted = !quoted;
        ++i;
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace halvorn
