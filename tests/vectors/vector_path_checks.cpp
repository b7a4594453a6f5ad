/*
 * Runs one operation of a vector path on a caller's buffer and judges the result with plain byte
 * loops. Each check returns the first broken rule as text, or an empty string, so unit tests and a
 * fuzz target can share them. The copy checks write into a buffer with a filled guard area behind
 * it, which shows writes past the permitted columns.
 */
#include "vectors/vector_path_checks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "format/loader_limits.h"
#include "vectors/line_end_scan.h"

namespace halvorn::testing {

std::string passManyLinesFault(const VectorPath& path, const char* base, const char* line, const char* end) {
  const bool startsLine = line != base && line != end && (line[-1] == '\n' || (line[-1] == '\r' && *line != '\n'));
  if (!startsLine || *line == 'P' || *line == ctrlZ) return "a call outside the rules";
  // Starting at 1000 shows that the pass adds to the count; one that overwrote it would fail the
  // last comparison.
  std::int32_t lines = 1000;
  const char* const stop = path.passManyLines(line, end, MAXLINE, lines);
  // With `stop` below `end`, the loop can read `p[1]` and the byte at a new line start.
  if (stop < line || stop >= end) return "stopped outside the bytes";
  // A line starts after an LF, and after a CR that no LF follows.
  std::int32_t passed = 0;
  const char* start = line;
  for (const char* p = line; p != stop; ++p) {
    if (*p == ctrlZ) return "passed a Ctrl-Z";
    if (*p != '\n' && (*p != '\r' || p[1] == '\n')) continue;
    // At the LF of a CR LF pair the scan finds the CR before it, so neither counts toward the
    // length: "ab" CR LF measures 2.
    if (findLineEndByteByByte(start, p) - start > MAXLINE) return "passed a line longer than MAXLINE";
    start = p + 1;
    ++passed;
    // This also covers the line at `stop`, so a pass that moves at all must halt before reaching a
    // line that begins with P or Ctrl-Z.
    if (*start == 'P' || *start == ctrlZ) return "passed a record or the file's end";
  }
  // A stop between CR and LF fails here too, since that CR starts no line.
  if (start != stop) return "stopped inside a line";
  if (lines != 1000 + passed) return "counted the lines passed wrong";
  return "";
}

std::string copyLineFault(const VectorPath& path, const char* begin) {
  constexpr std::size_t GUARD = 64;
  std::vector<char> columns(copiedColumns + GUARD, '\x55');
  const std::int32_t copied = path.copyLine(begin, columns.data());
  // Checked before the -1 return, so a path that declines the copy must still leave the guard
  // alone.
  if (std::any_of(columns.begin() + copiedColumns, columns.end(), [](char c) { return c != '\x55'; })) {
    return "wrote past the copy";
  }
  if (copied == -1) return "";  // no copy, or the line end was not found: the reader reads the line itself
  // Bytes after the line end must match as well; only the short copy clears them.
  if (!std::equal(begin, begin + copiedColumns, columns.begin())) return "copied the columns wrong";
  const auto lineEnd = static_cast<std::int32_t>(findLineEndByteByByte(begin, begin + lineWindow) - begin);
  // The reference scan gives the window's end when it finds nothing.
  if (lineEnd == lineWindow) return "found a line end that is not there";
  if (copied != lineEnd) return "found the wrong line end";
  return "";
}

std::string lineEndMarksFault(const VectorPath& path, const char* at) {
  const LineEndMarks marks = path.lineEndMarks(at);
  const LineEndMarks expected = lineEndMarksByteByByte(at);
  if (marks.cr != expected.cr) return "marked the CRs wrong";
  if (marks.lf != expected.lf) return "marked the LFs wrong";
  if (marks.ctrlZ != expected.ctrlZ) return "marked the Ctrl-Zs wrong";
  return "";
}

std::string copyShortLineFault(const VectorPath& path, const char* begin, std::int32_t length) {
  constexpr std::size_t guard = 64;
  // The nonzero fill also exposes columns the path forgot to clear. `length` must not exceed
  // `shortLineColumns`, or the range checked for NULs would run backwards.
  std::vector<char> columns(shortLineColumns + guard, '\x55');
  path.copyShortLine(begin, length, columns.data());
  if (std::any_of(columns.begin() + shortLineColumns, columns.end(), [](char c) { return c != '\x55'; })) {
    return "wrote past the copy";
  }
  if (!std::equal(begin, begin + length, columns.begin())) return "copied the line wrong";
  if (std::any_of(columns.begin() + length, columns.begin() + shortLineColumns, [](char c) { return c != '\0'; })) {
    return "left columns past the line uncleared";
  }
  return "";
}

}  // namespace halvorn::testing
