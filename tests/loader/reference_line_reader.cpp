/*
 * Produces the two sides of the line reader comparison. referenceLines cuts the object into lines
 * with a plain byte scan, and expectedLines turns these into the results one kind of reading must
 * give. readAll drives a real LineReader over blocks of the chosen size until it reports the end
 * of the file, and records each call in the same form, so that the two lists can be compared
 * directly.
 */
#include "loader/reference_line_reader.h"

#include <memory>
#include <string_view>

#include "format/loader_limits.h"
#include "loader/block_source.h"
#include "loader/line_reader.h"

namespace halvorn::testing {

namespace {

constexpr char CONTROLZ = 26;

}  // namespace

std::vector<ReferenceLine> referenceLines(std::string_view object) {
  std::vector<ReferenceLine> lines;
  std::size_t at = 0;
  while (at < object.size() && object[at] != CONTROLZ) {
    const std::size_t start = at;
    while (at < object.size() && object[at] != '\r' && object[at] != '\n' && object[at] != CONTROLZ) ++at;
    const std::string_view text = object.substr(start, at - start);
    lines.push_back({static_cast<std::int32_t>(lines.size() + 1), std::string(text.substr(0, MAXLINE)),
                     static_cast<std::int64_t>(text.size())});
    // A line cut by Ctrl-Z or the end of the file has already been added. After a final line end
    // the outer loop stops instead, so no empty last line appears.
    if (at == object.size() || object[at] == CONTROLZ) break;
    const char lineEnd = object[at++];
    // Only CR followed by LF counts as one line end; "a\n\rb" gives "a", "" and "b".
    if (lineEnd == '\r' && at < object.size() && object[at] == '\n') ++at;
  }
  return lines;
}

std::vector<ReadLine> expectedLines(Reader reader, std::string_view object) {
  std::vector<ReadLine> expected;
  bool overflow = false;
  for (const ReferenceLine& line : referenceLines(object)) {
    // For GETLINE the flag carries over passed-over lines: a comment of 140 characters followed by
    // P9 gives P9 with overflow set.
    overflow = overflow || line.fullLength > MAXLINE;
    if (reader == Reader::GetEveryLine) {
      expected.push_back({line.number, line.text, line.fullLength, overflow});
      overflow = false;
    } else if (line.text.starts_with('P')) {
      // The length is 0 because readAll records 0 for GETLINE too.
      expected.push_back({line.number, line.text, 0, overflow});
      overflow = false;
    }
  }
  return expected;
}

std::vector<ReadLine> readAll(Reader reader, const std::string& object, std::size_t blockSize) {
  BlockSource source(object, blockSize);
  // The reader holds its 64 KB block buffer: too large for the stack.
  const auto lineReader = std::make_unique<LineReader>(source);
  std::vector<ReadLine> lines;
  while (true) {
    FILESTATUS status = FILESTATUS::CORRECT;
    if (reader == Reader::GetLine) {
      lineReader->GETLINE(status);
    } else {
      lineReader->readEveryLine(status);
    }
    if (status == FILESTATUS::ENDOFFILE) break;
    const STRNG& LINE = lineReader->line();
    const auto length = static_cast<std::size_t>(lineReader->lineLength());
    // Skips index 0 and the line's own columns, leaving those that must be NUL.
    const auto rest = std::string_view(LINE.data(), LINE.size()).substr(1 + length);
    lines.push_back({lineReader->lineNumber(), std::string(LINE.data() + 1, length),
                     reader == Reader::GetEveryLine ? lineReader->fullLength() : 0,
                     status == FILESTATUS::OVERFLOWBUFFER, rest.find_first_not_of('\0') == std::string_view::npos});
    // A reader that never reaches the end would fill the memory.
    if (lines.size() > object.size() + 1) break;
  }
  return lines;
}

std::ostream& operator<<(std::ostream& out, const ReadLine& line) {
  out << "line " << line.number << " \"";
  for (const char c : line.text) {
    if (c >= 32 && c < 127) {
      out << c;
    } else {
      // Masking after the shift gives the right digit even where char is negative: byte 0x80
      // prints as \x80.
      out << "\\x" << "0123456789abcdef"[(c >> 4) & 15] << "0123456789abcdef"[c & 15];
    }
  }
  return out << "\" of " << line.fullLength << (line.overflow ? ", overflow" : "")
             << (line.restIsNul ? "" : ", columns past its end not NUL");
}

}  // namespace halvorn::testing
