// The line end scan this processor gets: SSE2 wherever the compiler targets
// it (every x86-64 build, the MinGW-w64 one included), the word scan
// elsewhere. The one place that chooses.
#pragma once

#include "line_end_scan.h"

#if defined(__SSE2__) || defined(_M_X64)
#include "line_end_scan_sse2.h"
#define HALVORN_LINE_END_SCAN findLineEndSse2
#define HALVORN_LINE_END_SCANS findLineEndSse2, findLineEndByWords
#else
#define HALVORN_LINE_END_SCAN findLineEndByWords
#define HALVORN_LINE_END_SCANS findLineEndByWords
#endif

namespace halvorn {

// The scan the line reader uses.
inline const char* findLineEnd(const char* begin, const char* end) { return HALVORN_LINE_END_SCAN(begin, end); }

// Every fast scan built for this processor, the line reader's first; each
// must agree with findLineEndByteByByte.
inline constexpr LineEndScan FASTLINEENDSCANS[] = {HALVORN_LINE_END_SCANS};

}  // namespace halvorn

#undef HALVORN_LINE_END_SCAN
#undef HALVORN_LINE_END_SCANS
