// The SSE2 path, for every build whose compiler targets SSE2 (every x86-64
// build): the SSE2 line scan and field decode. Only vector_paths.h includes
// it, where the compiler targets SSE2.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vectors/hex_fields_sse2.h"
#include "vectors/line_end_scan_sse2.h"
#include "vectors/line_reading.h"

namespace halvorn {

// The members of PortablePath, each with SSE2.
struct Sse2Path {
  static constexpr const char* name = "SSE2";
  static const char* findLineEnd(const char* begin, const char* end) { return findLineEndSse2(begin, end); }
  static const char* passManyLines(const char* line, const char* end, std::int32_t maxLine, std::int32_t& lines) {
    return passNoLines(line, end, maxLine, lines);
  }
  static PassedLines passLines(const char* base, const char* line, const char* end, std::int32_t lines) {
    return passWholeLines<Sse2Path>(base, line, end, lines);
  }
  static std::int32_t copyLine(const char* begin, char* columns) { return copyNoLine(begin, columns); }
  static LineEndMarks lineEndMarks(const char* at) { return lineEndMarksByteByByte(at); }
  static void copyShortLine(const char* begin, std::int32_t length, char* columns) {
    copyShortLineByteByByte(begin, length, columns);
  }
  static WholeLine copyRecordLine(const char* begin, char* columns) {
    return halvorn::copyRecordLine<Sse2Path>(begin, columns);
  }
  static HexFields decodeHexFields(const char* text, std::size_t count, std::uint8_t* bytes) {
    return decodeHexFieldsSse2(text, count, bytes);
  }
};

}  // namespace halvorn
