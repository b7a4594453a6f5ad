#include "base_name.h"

namespace halvorn {

std::string outputBaseName(std::string_view name, std::string_view separators) {
  const std::size_t lastSeparator = name.find_last_of(separators);
  const std::size_t componentStart = lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
  const std::size_t dot = name.find('.', componentStart);
  return std::string(name.substr(0, dot));
}

}  // namespace halvorn
