/*
 * Splits a line in one forward pass: separators are skipped, then characters are gathered until a
 * separator outside quotes. splitCommandLine runs the same pass and drops the pattern marks.
 */
#include "platform/command_line.h"

#include <type_traits>

namespace halvorn {

namespace {

template <typename Char>
bool isSeparator(Char c) {
  const auto code = static_cast<std::make_unsigned_t<Char>>(c);
  // NUL is not a separator and stays in the argument's text.
  return code >= 1 && code <= 32;
}

}  // namespace

template <typename Char>
std::vector<SplitArgument<Char>> splitArguments(std::basic_string_view<Char> line) {
  constexpr Char quote = '"';
  std::vector<SplitArgument<Char>> arguments;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && isSeparator(line[i])) ++i;
    if (i == line.size()) break;
    SplitArgument<Char> argument;
    bool quoted = false;
    // Quotes may open and close inside an argument: a"b c"d gives the one text ab cd. An unclosed
    // quote runs to the line's end.
    while (i < line.size() && (quoted || !isSeparator(line[i]))) {
      if (line[i] != quote) {
        if (!quoted && (line[i] == Char('*') || line[i] == Char('?'))) argument.pattern = true;
        argument.text += line[i++];
      } else if (i + 1 < line.size() && line[i + 1] == quote) {
        i += 2;  // "" is dropped without leaving or entering quotes
      } else {
        quoted = !quoted;
        ++i;
      }
    }
    // Pushed even when the text is empty, so "" standing alone still counts as an argument.
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

template std::vector<SplitArgument<char>> splitArguments(std::string_view line);
template std::vector<SplitArgument<wchar_t>> splitArguments(std::wstring_view line);

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> texts;
  for (SplitArgument<char>& argument : splitArguments(line)) texts.push_back(std::move(argument.text));
  return texts;
}

}  // namespace halvorn
