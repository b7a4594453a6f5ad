// The portable path: plain C++ for every processor, the word scan and the
// one-by-one decode. What a build without vector instructions runs, and the
// path that the tests hold every faster one beside.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vectors/hex_fields.h"
#include "vectors/line_end_scan.h"
#include "vectors/line_reading.h"

namespace halvorn {

// A vector path is a table of the functions that one instruction set gives
// the line reader and the code record (the same members in each path).
struct PortablePath {
  static constexpr const char* name = "portable";
  // The first CR, LF or Ctrl-Z in [begin, end), or end.
  static const char* findLineEnd(const char* begin, const char* end) { return findLineEndByWords(begin, end); }
  // From `line`, passes whole windows of lines that cannot be records where
  // the path can (see passLinesAvx2); this one cannot.
  static const char* passManyLines(const char* line, const char* end, std::int32_t maxLine, std::int32_t& lines) {
    return passNoLines(line, end, maxLine, lines);
  }
  // The line reader's pass over lines that cannot be records (passWholeLines).
  static PassedLines passLines(const char* base, const char* line, const char* end, std::int32_t lines) {
    return passWholeLines<PortablePath>(base, line, end, lines);
  }
  // Copies the copiedColumns bytes at `begin` to `columns` whole and gives
  // the offset of the first line end among the lineWindow bytes at `begin`,
  // or -1 (see copyLineAvx2); this path has no such copy and always gives -1.
  static std::int32_t copyLine(const char* begin, char* columns) { return copyNoLine(begin, columns); }
  // The line end characters among the lineEndMarkBytes bytes at `at`.
  static LineEndMarks lineEndMarks(const char* at) { return lineEndMarksByteByByte(at); }
  // The `length` characters of a short line at `begin` to the first
  // shortLineColumns `columns`, the rest of those cleared.
  static void copyShortLine(const char* begin, std::int32_t length, char* columns) {
    copyShortLineByteByByte(begin, length, columns);
  }
  // The line reader's copy of a record line whole (copyRecordLine).
  static WholeLine copyRecordLine(const char* begin, char* columns) {
    return halvorn::copyRecordLine<PortablePath>(begin, columns);
  }
  // The code record's data fields, as decodeHexFieldsOneByOne gives them.
  static HexFields decodeHexFields(const char* text, std::size_t count, std::uint8_t* bytes) {
    return decodeHexFieldsOneByOne(text, count, bytes);
  }
};

}  // namespace halvorn
