/*
 * Words the console lines of a load into the fixed buffers of PrintedLines, a refused record's
 * messages before the closing report, and offers the load without an observer.
 */
#include "loader/load_object.h"

#include <algorithm>
#include <charconv>

namespace halvorn {

// The view returned points into this object's own text_, so it must not outlive the object.
std::string_view PrintedLines::add(std::initializer_list<std::string_view> pieces) {
  std::array<char, width>& text = text_[count_];
  std::size_t length = 0;
  for (const std::string_view piece : pieces) {
    // Once the line is full this is 0, and later pieces add nothing.
    const std::size_t taken = std::min(piece.size(), width - length);
    std::copy_n(piece.data(), taken, text.data() + length);
    length += taken;
  }
  length_[count_] = length;
  return (*this)[count_++];
}

namespace detail {

void addRefusalLines(const RecordFacts& facts, PrintedLines& printed) {
  bool checksum = false;
  bool store = false;
  // Faults fold into one flag for each message, so several bad fields in a record still print one
  // checksum line.
  for (const diagnostics::Diagnostic& fault : facts.faultList()) (exhaustsStore(fault) ? store : checksum) = true;
  const char type[] = {recordMark, facts.type};
  if (checksum) printed.add({"Checksum error in ", std::string_view(type, 2), " record "});
  // Made whatever the checksum found, and told after it.
  if (store) printed.add({"Store exhausted in ", std::string_view(type, 2), " record "});
}

void addLoadReport(bool refused, std::int32_t line, const MemoryImage& image, PrintedLines& printed) {
  if (refused) {
    char number[16];
    // A 32-bit number takes at most 11 characters, so this can't run out of room; no NUL is
    // written, hence the length taken from `ptr`.
    const auto written = std::to_chars(number, number + sizeof number, line);
    printed.add({"Loading ended due to checkerror in record : ",
                 std::string_view(number, static_cast<std::size_t>(written.ptr - number))});
  } else {
    // Entry 0's name as it stands: eight NULs when no record named it.
    printed.add({"Program ", std::string_view(image.procedures()[0].PROCNAME.data() + 1, SHLEN), " Loaded "});
  }
}

const char* stepName(char type) {
  switch (type) {
    case codeType: return "LOADP1";
    case fixupType: return "LOADP2";
    // Entry records come here; loadObject never refuses an end record, so it asks for no step name
    // for one.
    default: return "LOADP4";
  }
}

}  // namespace detail

LoadOutcome loadObject(LineReader& reader, MemoryImage& image, std::int32_t loadAddress) {
  UnwatchedLoad nobody;
  return loadObject(reader, image, loadAddress, nobody);
}

}  // namespace halvorn
