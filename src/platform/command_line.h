// Splitting of a command line held as one string into its arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace halvorn {

// The program's name followed by its arguments. Runs of characters 1..32
// separate arguments; a double quote toggles the quoted state and is removed;
// two adjacent double quotes are removed together and leave the state alone;
// backslashes are ordinary characters.
std::vector<std::string> splitCommandLine(std::string_view line);

}  // namespace halvorn
