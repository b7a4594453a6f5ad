// The AVX2 path, for the x86-64 processors that have AVX2: the AVX2 line
// scan, pass and copy, and field decode. Only vector_paths.h includes it,
// for GCC and Clang on x86-64; it runs only where the start-up probe found
// AVX2 (widePathRuns).
#pragma once

#include <cstddef>
#include <cstdint>

#include "vectors/avx2_support.h"
#include "vectors/hex_fields_avx2.h"
#include "vectors/line_end_scan_avx2.h"
#include "vectors/line_reading.h"

namespace halvorn {

// The members of PortablePath, each with AVX2. The line reader's steps are
// built for AVX2 whole, every call in them inlined (flatten), so that the
// scans they run are inlined too.
struct Avx2Path {
  static constexpr const char* name = "AVX2";
  HALVORN_AVX2 static const char* findLineEnd(const char* begin, const char* end) {
    return findLineEndAvx2(begin, end);
  }
  HALVORN_AVX2 static const char* passManyLines(const char* line, const char* end, std::int32_t maxLine,
                                                std::int32_t& lines) {
    return passLinesAvx2(line, end, maxLine, lines);
  }
  HALVORN_AVX2 __attribute__((flatten)) static PassedLines passLines(const char* base, const char* line,
                                                                     const char* end, std::int32_t lines) {
    return passWholeLines<Avx2Path>(base, line, end, lines);
  }
  HALVORN_AVX2 static std::int32_t copyLine(const char* begin, char* columns) { return copyLineAvx2(begin, columns); }
  HALVORN_AVX2 static LineEndMarks lineEndMarks(const char* at) { return lineEndMarksAvx2(at); }
  HALVORN_AVX2 static void copyShortLine(const char* begin, std::int32_t length, char* columns) {
    copyShortLineAvx2(begin, length, columns);
  }
  HALVORN_AVX2 __attribute__((flatten)) static WholeLine copyRecordLine(const char* begin, char* columns) {
    return halvorn::copyRecordLine<Avx2Path>(begin, columns);
  }
  // Not built for AVX2 itself: a short run goes the SSE2 way, and only the
  // loop over sixteen fields at a time needs AVX2.
  static HexFields decodeHexFields(const char* text, std::size_t count, std::uint8_t* bytes) {
    return decodeHexFieldsAvx2(text, count, bytes);
  }
};

}  // namespace halvorn
