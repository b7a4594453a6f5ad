// The base name that the output files are named after.
#pragma once

#include <string>
#include <string_view>

namespace halvorn {

// `name` up to the first "." of its last component (the part after the last
// of `separators`), or the whole name when that component holds no ".".
// The name is read character by character: a byte of `leadBytes` and the
// byte after it are one character, never a separator or a ".".
std::string outputBaseName(std::string_view name, std::string_view separators, std::string_view leadBytes);

}  // namespace halvorn
