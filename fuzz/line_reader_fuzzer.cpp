// Every vector path's line end scan, pass over many lines, line copies and
// line end marks, and both readings of the line reader, against the
// byte-by-byte rules, on arbitrary bytes. Input: one byte that sets the size of the read
// blocks, one that sets the alignment of the scanned bytes, then the object
// file itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "loader/reference_line_reader.h"
#include "vectors/line_end_scan.h"
#include "vectors/vector_path_checks.h"
#include "vectors/vector_paths.h"

namespace {

using halvorn::testing::Reader;

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken invariant: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t blockSize = 1 + data[0];
  const std::size_t alignment = data[1] % 64;
  const std::string object(reinterpret_cast<const char*>(data) + 2, size - 2);

  // Every scan from the first 64 offsets and from just after every byte
  // that could end a line, so that each line end is met at many alignments.
  std::vector<char> buffer(alignment + object.size() + 64);
  char* const bytes = buffer.data() + alignment;
  std::copy(object.begin(), object.end(), bytes);
  const char* const end = bytes + object.size();
  // The passes from every line start they may be called at, and the copies
  // from every offset whose window the buffer holds (its 64 bytes past the
  // object included).
  for (std::size_t from = 0; from <= object.size(); ++from) {
    if (from >= 64 && !halvorn::isLineEnd(bytes[from - 1])) continue;
    const char* const expected = halvorn::findLineEndByteByByte(bytes + from, end);
    const char before = from > 0 ? bytes[from - 1] : 'x';
    const bool passable = (before == '\n' || (before == '\r' && bytes[from] != '\n')) && from < object.size() &&
                          bytes[from] != 'P' && bytes[from] != halvorn::ctrlZ;
    const bool copyable = from + halvorn::lineWindow <= buffer.size() - alignment;
    for (const halvorn::VectorPath& path : halvorn::runningVectorPaths()) {
      require(path.findLineEnd(bytes + from, end) == expected, "every scan finds the line end the byte loop finds");
      if (passable) {
        require(halvorn::testing::passManyLinesFault(path, bytes, bytes + from, end).empty(),
                "every pass over many lines keeps its rules");
      }
      if (copyable) {
        require(halvorn::testing::copyLineFault(path, bytes + from).empty(), "every line copy keeps its rules");
        require(halvorn::testing::lineEndMarksFault(path, bytes + from).empty(), "every line end mark keeps its rules");
        const auto shortLength = static_cast<std::int32_t>(expected - (bytes + from));
        if (shortLength < halvorn::shortLineColumns) {
          require(halvorn::testing::copyShortLineFault(path, bytes + from, shortLength).empty(),
                  "every short line copy keeps its rules");
        }
      }
    }
  }

  for (const Reader reader : {Reader::GetLine, Reader::GetEveryLine}) {
    const auto expected = halvorn::testing::expectedLines(reader, object);
    require(halvorn::testing::readAll(reader, object, blockSize) == expected,
            "the reader in small blocks gives the reference lines");
    require(halvorn::testing::readAll(reader, object, 1 << 16) == expected,
            "the reader in whole blocks gives the reference lines");
  }
  return 0;
}
