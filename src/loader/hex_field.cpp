// Two-character hexadecimal fields of the line buffer.
#include "../hex_digit.h"
#include "../loader_state.h"

namespace halvorn {

std::int32_t LoaderState::PACKHEX(std::int32_t STARTPOSITION) const {
  // The last start accepted is MAXLINE - 1, as both digits need a column.
  if (STARTPOSITION < 1 || STARTPOSITION + 1 > MAXLINE) return -1;
  const int high = hexDigitValue(LINE[static_cast<std::size_t>(STARTPOSITION)]);
  const int low = hexDigitValue(LINE[static_cast<std::size_t>(STARTPOSITION + 1)]);
  if (high < 0 || low < 0) return -1;
  // From 0 to 255, so never -1: "1F" gives 16 * 1 + 15 = 31.
  return 16 * high + low;
}

}  // namespace halvorn
