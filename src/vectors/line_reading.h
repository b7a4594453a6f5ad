// The line reader's two steps that run on a vector path's instructions,
// written once over a path's scans (vector_paths.h): the pass over lines that
// cannot be records, and the copy of a record line whole. Each path builds
// them with its own instructions. Both work on the bytes they are handed and
// tell the reader where they stopped; the reader's buffer and position stay
// its own.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "format/loader_limits.h"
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
// passes through this loop, line after line, without a store to the reader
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
    if (lineEnd == ctrlZ) return {stop, lines, overflow, false};
    const char* next = stop + 1;
    if (lineEnd == '\r' && *next == '\n') ++next;
    line = next;
    if (*next == 'P' || *next == ctrlZ) return {line, lines, overflow, false};
    ++lines;
  }
}

// Where no pass over many lines at once exists: none.
inline const char* passNoLines(const char* line, const char*, std::int32_t, std::int32_t&) { return line; }

// Where no vector copy of a line exists: the line end is never found.
inline std::int32_t copyNoLine(const char*, char*) { return -1; }

// Where the line of `length` characters at `begin` is followed by the next
// one, counted from `begin`: past its line end, CR LF as one; at a Ctrl-Z,
// which is left unread. The two bytes after the line must be readable.
inline std::int32_t nextLineStart(const char* begin, std::int32_t length) {
  const char lineEnd = begin[length];
  if (lineEnd == ctrlZ) return length;
  return length + (lineEnd == '\r' && begin[length + 1] == '\n' ? 2 : 1);
}

// A record line copied whole: its length before its line end (more than
// MAXLINE for a longer line), and where the next line starts, counted from
// the line's own start.
struct WholeLine {
  std::int32_t length;  // -1 where the path has no copy, or the line end lies past its window
  std::int32_t next;
};

// The loader's common case on its own, with little to set up: the record
// line at `begin`, whose line end lies in its next lineWindow bytes (and one
// more byte is readable), copied whole into the MAXLINE `columns` with one
// vector copy, those past the line cleared (a short record, or none: most
// are full). Length -1, with `columns` rewritten whole, where the path has
// no copy or the line is longer.
template <class Path>
inline WholeLine copyRecordLine(const char* begin, char* columns) {
  static_assert(copiedColumns == MAXLINE);
  const std::int32_t length = Path::copyLine(begin, columns);
  if (length < 0) return {-1, 0};
  const std::int32_t kept = length < MAXLINE ? length : MAXLINE;
  if (kept < MAXLINE) std::memset(columns + kept, 0, static_cast<std::size_t>(MAXLINE - kept));
  return {length, nextLineStart(begin, length)};
}

}  // namespace halvorn
