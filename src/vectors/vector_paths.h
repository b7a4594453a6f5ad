// The vector paths of this build, and the one place that chooses among them.
// When the loader is compiled: SSE2 wherever the compiler targets it (every
// x86-64 build, MinGW-w64's included), AVX2 beside it where GCC or Clang
// build for x86-64, the portable path elsewhere. When it runs: AVX2 where the
// processor has it, asked once at start-up. The line reader and the code
// record both take WidePath where widePathRuns, NarrowPath otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "vectors/portable_path.h"

namespace halvorn {

// The parts of a path that differ from path to path, as function pointers,
// for the tests and fuzz targets that hold every path to the plain
// references (passLines is the same loop in every path, over these).
struct VectorPath {
  const char* name;
  LineEndScan findLineEnd;
  const char* (*passManyLines)(const char* line, const char* end, std::int32_t maxLine, std::int32_t& lines);
  std::int32_t (*copyLine)(const char* begin, char* columns);
  LineEndMarks (*lineEndMarks)(const char* at);
  void (*copyShortLine)(const char* begin, std::int32_t length, char* columns);
  HexFields (*decodeHexFields)(const char* text, std::size_t count, std::uint8_t* bytes);
};

// The paths that a build compiles, as tables.
template <class... Paths>
struct PathList {
  static constexpr VectorPath tables[] = {
      {Paths::name, Paths::findLineEnd, Paths::passManyLines, Paths::copyLine, Paths::lineEndMarks,
       Paths::copyShortLine, Paths::decodeHexFields}...};
};

}  // namespace halvorn

#if defined(__x86_64__) && defined(__GNUC__)
#include "vectors/avx2_path.h"
#include "vectors/sse2_path.h"

namespace halvorn {
using NarrowPath = Sse2Path;
using WidePath = Avx2Path;
// Read by every code record and line, so a plain flag, not a static guarded
// by its first use.
inline const bool widePathRuns = processorRunsAvx2();
using CompiledPaths = PathList<PortablePath, Sse2Path, Avx2Path>;
}  // namespace halvorn

#elif defined(__SSE2__) || defined(_M_X64)
#include "vectors/sse2_path.h"

namespace halvorn {
using NarrowPath = Sse2Path;
using WidePath = Sse2Path;
inline constexpr bool widePathRuns = false;
using CompiledPaths = PathList<PortablePath, Sse2Path>;
}  // namespace halvorn

#else

namespace halvorn {
using NarrowPath = PortablePath;
using WidePath = PortablePath;
inline constexpr bool widePathRuns = false;
using CompiledPaths = PathList<PortablePath>;
}  // namespace halvorn

#endif

namespace halvorn {

// Every compiled path that runs on this processor, the portable one first
// and the wide one, last, only where widePathRuns.
inline std::span<const VectorPath> runningVectorPaths() {
  const std::span<const VectorPath> compiled(CompiledPaths::tables);
  if (std::is_same_v<WidePath, NarrowPath> || widePathRuns) return compiled;
  return compiled.first(compiled.size() - 1);
}

}  // namespace halvorn
