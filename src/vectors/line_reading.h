// The line reader's two steps that run on a vector path's instructions,
// written once over a path's scans (vector_paths.h): the pass over lines that
// cannot be records, and the read of a record line whole. Each path builds
// them with its own instructions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "state/loader_state.h"
#include "vectors/line_end_scan.h"

namespace halvorn {

// Where a run of lines that cannot be records was left.
struct PassedLines {
  const char* line;    // the line the run stopped at
  std::int32_t lines;  // RECNR so far
  bool overflow;       // a line passed was longer than MAXLINE
  bool lineLeft;       // `line` is counted but not yet passed
};

// Passes from `line`, counted as line `lines`, over every following line
// that cannot be a record, while the lines lie whole in [line, end); `base`
// is the block's start. Pointers and the count in locals: a file of comments
// passes through this loop, line after line, without a store to the state
// per line.
template <class Path>
inline PassedLines passWholeLines(const char* base, const char* line, const char* end, std::int32_t lines) {
  bool overflow = false;
  while (true) {
    // Many lines at once where the path can, and the byte before is in
    // the block; the line it stops at is passed below.
    if (line != base) line = Path::passManyLines(line, end, MAXLINE, lines);
    const char* stop = Path::findLineEnd(line, end);
    // The line end, the LF of a CR LF and the next line's column 1 must lie
    // in this block; where they may not, the line is read through after.
    if (end - stop < 3) return {line, lines, overflow, true};
    overflow = overflow || stop - line > MAXLINE;
    const char lineEnd = *stop;
    // A Ctrl-Z is left unread: the file ends there.
    if (lineEnd == CTRLZ) return {stop, lines, overflow, false};
    const char* next = stop + 1;
    if (lineEnd == '\r' && *next == '\n') ++next;
    line = next;
    if (*next == 'P' || *next == CTRLZ) return {line, lines, overflow, false};
    ++lines;
  }
}

// Where no pass over many lines at once exists: none.
inline const char* passNoLines(const char* line, const char*, std::int32_t, std::int32_t&) { return line; }

// Where no vector copy of a line exists: the line end is never found.
inline std::int32_t copyNoLine(const char*, char*) { return -1; }

// The loader's common case on its own, with little to set up: the record
// at OBJECTPOS, whose line end lies in the block's next LINEWINDOW bytes
// (and one more byte is in the block), copied whole into LINE with one
// vector copy of all MAXLINE columns, those past the line cleared (a short
// record, or none: most are full), counted, and read through; its length to
// LENGTH, and an overflow to STATUS. False, with LINE rewritten whole, where
// the path has no copy or the line is longer.
template <class Path>
inline bool readRecordLine(LoaderState& state, std::int32_t& LENGTH, FILESTATUS& STATUS) {
  static_assert(COPIEDCOLUMNS == MAXLINE);
  const char* const begin = state.OBJECTBUFFER.data() + state.OBJECTPOS;
  const std::int32_t length = Path::copyLine(begin, state.LINE.data() + 1);
  if (length < 0) return false;
  ++state.RECNR;
  const std::int32_t kept = length < MAXLINE ? length : MAXLINE;
  if (kept < MAXLINE) std::memset(state.LINE.data() + 1 + kept, 0, static_cast<std::size_t>(MAXLINE - kept));
  LENGTH = kept;
  if (length > MAXLINE) STATUS = FILESTATUS::OVERFLOWBUFFER;
  const char lineEnd = begin[length];
  std::size_t position = state.OBJECTPOS + static_cast<std::size_t>(length);
  // A Ctrl-Z is left unread; CR LF is one line end, whole in the window.
  if (lineEnd != CTRLZ) position += lineEnd == '\r' && begin[length + 1] == '\n' ? 2 : 1;
  state.OBJECTPOS = position;
  return true;
}

}  // namespace halvorn
