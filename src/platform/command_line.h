// Splitting of a command line held as one string into its arguments, by the
// same rules on the system's narrow and wide (UTF-16) characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace halvorn {

// One argument as the splitter found it.
template <typename Char>
struct SplitArgument {
  std::basic_string<Char> text;
  // It holds "*" or "?" outside quotes: a pattern of file names, for a
  // program that expands patterns itself.
  bool pattern = false;

  bool operator==(const SplitArgument&) const = default;
};

// The program's name followed by its arguments. Runs of characters 1..32
// separate arguments; a double quote toggles the quoted state and is removed;
// two adjacent double quotes are removed together and leave the state alone;
// backslashes are ordinary characters.
template <typename Char>
std::vector<SplitArgument<Char>> splitArguments(std::basic_string_view<Char> line);

extern template std::vector<SplitArgument<char>> splitArguments(std::string_view line);
extern template std::vector<SplitArgument<wchar_t>> splitArguments(std::wstring_view line);

// The same, the arguments' texts only.
std::vector<std::string> splitCommandLine(std::string_view line);

}  // namespace halvorn
