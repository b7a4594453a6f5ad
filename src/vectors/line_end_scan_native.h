// The line end scan this processor gets: SSE2 wherever the compiler targets
// it (every x86-64 build, the MinGW-w64 one included), AVX2 instead where
// GCC or Clang build for x86-64 and the processor running the program has
// it, the word scan elsewhere. The one place that chooses.
#pragma once

#include <cstdint>
#include <span>

#include "vectors/line_end_scan.h"

#if defined(__SSE2__) || defined(_M_X64)
#include "vectors/line_end_scan_sse2.h"
#define HALVORN_NARROW_SCAN findLineEndSse2
#define HALVORN_NARROW_SCANS findLineEndSse2, findLineEndByWords
#else
#define HALVORN_NARROW_SCAN findLineEndByWords
#define HALVORN_NARROW_SCANS findLineEndByWords
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#include "vectors/line_end_scan_avx2.h"
#define HALVORN_WIDE_SCAN findLineEndAvx2
#define HALVORN_WIDE_PASS passLinesAvx2
#define HALVORN_WIDE_COPY copyLineAvx2
#define HALVORN_WIDE_SCAN_RUNS processorHasAvx2AndPopcnt()
// Marks a function built for the wide scan, with every call in it inlined so
// that the scan is inlined too; it runs only where WIDESCANRUNS.
#define HALVORN_WIDE_SCAN_CODE __attribute__((target("avx2,popcnt"), flatten))
#else
#define HALVORN_WIDE_SCAN HALVORN_NARROW_SCAN
#define HALVORN_WIDE_PASS passNoLines
#define HALVORN_WIDE_COPY copyNoLine
#define HALVORN_WIDE_SCAN_RUNS false
#define HALVORN_WIDE_SCAN_CODE
#endif

namespace halvorn {

// True when the wide scan runs on this processor; asked once, at start-up.
inline const bool WIDESCANRUNS = HALVORN_WIDE_SCAN_RUNS;

// Where no pass over many lines at once exists: none.
inline const char* passNoLines(const char* line, const char*, std::int32_t, std::int32_t&) { return line; }

// Both scans as types, for loops built once for each: the line reader
// passes over lines that cannot be records with the wide one where it runs.
// `passMany` passes whole windows of such lines at once where it can (see
// passLinesAvx2).
struct NarrowLineEndScan {
  static const char* find(const char* begin, const char* end) { return HALVORN_NARROW_SCAN(begin, end); }
  static const char* passMany(const char* line, const char* end, std::int32_t maxLine, std::int32_t& lines) {
    return passNoLines(line, end, maxLine, lines);
  }
};
struct WideLineEndScan {
  HALVORN_WIDE_SCAN_CODE static const char* find(const char* begin, const char* end) {
    return HALVORN_WIDE_SCAN(begin, end);
  }
  HALVORN_WIDE_SCAN_CODE static const char* passMany(const char* line, const char* end, std::int32_t maxLine,
                                                     std::int32_t& lines) {
    return HALVORN_WIDE_PASS(line, end, maxLine, lines);
  }
};

// Copies a line's first COPIEDCOLUMNS bytes from `begin` to `columns` and
// gives the offset of its line end among the first LINEWINDOW bytes, or -1
// (see copyLineAvx2); only where WIDESCANRUNS.
inline std::int32_t copyLineWide(const char* begin, char* columns) { return HALVORN_WIDE_COPY(begin, columns); }

// Every fast scan that runs on this processor; each must agree with
// findLineEndByteByByte.
inline std::span<const LineEndScan> fastLineEndScans() {
  static constexpr LineEndScan SCANS[] = {HALVORN_WIDE_SCAN, HALVORN_NARROW_SCANS};
  return std::span<const LineEndScan>(SCANS).subspan(WIDESCANRUNS ? 0 : 1);
}

}  // namespace halvorn

#undef HALVORN_NARROW_SCAN
#undef HALVORN_NARROW_SCANS
#undef HALVORN_WIDE_SCAN
#undef HALVORN_WIDE_SCAN_RUNS
#undef HALVORN_WIDE_PASS
#undef HALVORN_WIDE_COPY
