/*
 * Draws one object file's store map as five lines of plain text: a heading, a scale of addresses,
 * a row of marks, the image with its load address, and the room left for code. Code ranges and
 * faults are folded into the row, where one character stands for 1024 positions and the
 * highest-ranking mark wins. The last two lines are worked out from the map's own figures.
 */
#include "checker/store_map_text.h"

#include <algorithm>

#include "checker/message_text.h"

namespace halvorn::checker {

namespace {

constexpr std::int32_t marks = 64;
constexpr std::int32_t perMark = (MAXSTORE + 1) / marks;
static_assert(marks * perMark == MAXSTORE + 1, "the row's marks cover the store exactly");

// The marks' characters, each over the ones before it.
enum Mark : char { nothing = '.', notApplied = '+', code = '#', fault = '!' };

// Both ends are inclusive and must lie in 0..MAXSTORE, or the index runs into the closing bar or
// beyond. The + 1 skips the opening bar: position $2FA3 is 12195, and 12195 / 1024 gives mark 11,
// so row[12].
void mark(std::string& row, std::int32_t first, std::int32_t last, Mark what) {
  for (std::int32_t at = first / perMark; at <= last / perMark; ++at) {
    char& c = row[static_cast<std::size_t>(at) + 1];
    // The characters' own codes run the other way ('!' is below '#', '#' below '+'), so they can't
    // be compared directly.
    const auto rank = [](char m) { return m == fault ? 3 : m == code ? 2 : m == notApplied ? 1 : 0; };
    if (rank(what) > rank(c)) c = what;
  }
}

std::string scale() {
  // Above the first mark of each quarter its address, and the last one's at the end.
  std::string line(marks + 2, ' ');
  for (std::int32_t quarter = 0; quarter < 4; ++quarter) {
    std::string address;
    appendAddress(address, static_cast<std::int64_t>(quarter) * (MAXSTORE + 1) / 4);
    // Quarter 2 puts $8000 at column 33, exactly above mark 32 once the bar is counted.
    line.replace(static_cast<std::size_t>(quarter * marks / 4 + 1), address.size(), address);
  }
  std::string last;
  appendAddress(last, MAXSTORE);
  line.replace(line.size() - last.size(), last.size(), last);
  return line;
}

}  // namespace

std::vector<std::string> storeMapLines(const StoreMap& map) {
  std::vector<std::string> lines;
  std::string line = "store ";
  appendAddress(line, 0);
  line += "..";
  appendAddress(line, MAXSTORE);
  line += ", a mark for each ";
  appendDecimal(line, perMark);
  line += " positions: # code, + code from the refused record on, ! a fault";
  lines.push_back(line);
  lines.push_back(scale());

  std::string row(marks + 2, nothing);
  row.front() = '|';
  row.back() = '|';
  for (const CodeMark& placed : map.code()) {
    mark(row, placed.first, placed.last, placed.state == MarkState::applied ? code : notApplied);
  }
  for (const PlacedFault& placed : map.faults()) mark(row, placed.position, placed.position, fault);
  lines.push_back(row);

  line.clear();
  if (map.loads()) {
    line = "image ";
    appendAddress(line, map.imageFirst());
    line += "..";
    appendAddress(line, map.imageLast());
    line += " (";
    // Both ends belong to the image: $2FA3..$2FA6 is 4 bytes.
    const std::int32_t size = map.imageLast() - map.imageFirst() + 1;
    appendDecimal(line, size);
    line += size == 1 ? " byte)" : " bytes)";
  } else {
    line = "no image: the loader refuses the file";
  }
  line += ", load address ";
  appendAddress(line, map.loadAddress());
  lines.push_back(line);

  line = "the loader keeps ";
  appendAddress(line, firstFreePosition);
  line += "..";
  appendAddress(line, MAXSTORE);
  line += " free (";
  appendDecimal(line, MAXSTORE - firstFreePosition + 1);
  line += " positions): room for ";
  // A PC already past maxCodePc leaves no room, not a negative count.
  const std::int32_t room = std::max(maxCodePc - map.pcReached(), 0);
  appendDecimal(line, room);
  line += room == 1 ? " more code byte after PC " : " more code bytes after PC ";
  appendAddress(line, map.pcReached());
  lines.push_back(line);
  return lines;
}

}  // namespace halvorn::checker
