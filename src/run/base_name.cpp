#include "run/base_name.h"

namespace halvorn {

std::string outputBaseName(std::string_view name, std::string_view separators, std::string_view leadBytes) {
  constexpr std::size_t none = std::string_view::npos;
  std::size_t dot = none;  // the first "." of the component read so far
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (leadBytes.find(c) != none) {
      ++i;  // the second byte of the character; a lead byte at the end stands alone
    } else if (separators.find(c) != none) {
      dot = none;
    } else if (c == '.' && dot == none) {
      dot = i;
    }
  }
  return std::string(name.substr(0, dot));
}

}  // namespace halvorn
