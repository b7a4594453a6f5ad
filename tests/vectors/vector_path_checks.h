// The rules that every vector path's pass over many lines and record line
// copy keep, checked byte by byte on one buffer: shared by the unit tests
// and the line reader fuzz target.
#pragma once

#include <cstdint>
#include <string>

#include "vectors/vector_paths.h"

namespace halvorn::testing {

// Empty when `path`'s passManyLines, from `line` in [base, end), keeps its
// rules; otherwise the rule it broke. `line` must start a line after the
// first (the byte before it is read) whose column 1 is neither 'P' nor a
// Ctrl-Z. The rules: it gives a line start at or after `line`, counts every
// line start it passes, and passes no record, no Ctrl-Z and no line longer
// than MAXLINE.
std::string passManyLinesFault(const VectorPath& path, const char* base, const char* line, const char* end);

// Empty when `path`'s copyLine of the lineWindow bytes at `begin` keeps
// its rules; otherwise the rule it broke. The rules: it writes the first
// copiedColumns bytes and nothing past them, and gives the first line end
// among the lineWindow bytes exactly, or -1 (where it finds none, or the
// path has no copy).
std::string copyLineFault(const VectorPath& path, const char* begin);

// Empty when `path`'s lineEndMarks of the lineEndMarkBytes bytes at `at`
// gives what the byte-by-byte rule gives; otherwise the rule it broke.
std::string lineEndMarksFault(const VectorPath& path, const char* at);

// Empty when `path`'s copyShortLine of `length` characters (below
// shortLineColumns) at `begin` keeps its rules; otherwise the rule it broke.
// The rules: the line's characters, then NUL up to shortLineColumns, and
// nothing written past that.
std::string copyShortLineFault(const VectorPath& path, const char* begin, std::int32_t length);

}  // namespace halvorn::testing
