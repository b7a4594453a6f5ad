// The decode of a run of hexadecimal fields of every vector path that this
// build runs on this processor, against the one-by-one reference, on
// arbitrary bytes.
// Input: one byte for the offset of the run in its buffer (every alignment),
// one that chooses raw characters or digits, then the characters. In digit
// mode every input byte below 0xF0 becomes one of the 22 digits, so that
// whole runs decode and the bytes from 0xF0 on stay as they are.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "vectors/hex_fields.h"
#include "vectors/vector_paths.h"

namespace {

void require(bool holds, const char* name, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "%s: %s\n", name, what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t offset = data[0] % 32;
  const bool digitsOnly = (data[1] & 1) != 0;
  // At most the 64 fields a line can hold, as whole fields.
  const std::size_t count = std::min<std::size_t>((size - 2) / 2, 64);
  constexpr char digits[] = "0123456789ABCDEFabcdef";
  // The run ends where its buffer ends, so that the address sanitizer sees
  // a read past it.
  std::vector<char> buffer(offset + 2 * count);
  for (std::size_t i = 0; i < 2 * count; ++i) {
    const std::uint8_t byte = data[2 + i];
    buffer[offset + i] = digitsOnly && byte < 0xF0 ? digits[byte % 22] : static_cast<char>(byte);
  }
  const char* text = buffer.data() + offset;

  std::vector<std::uint8_t> expected(count);
  const halvorn::HexFields reference = halvorn::decodeHexFieldsOneByOne(text, count, expected.data());
  for (const halvorn::VectorPath& path : halvorn::runningVectorPaths()) {
    std::vector<std::uint8_t> bytes(count);
    const halvorn::HexFields fields = path.decodeHexFields(text, count, bytes.data());
    require(fields.valid == reference.valid, path.name, "validity differs from the reference");
    require(fields.sum == reference.sum, path.name, "sum differs from the reference");
    require(bytes == expected, path.name, "bytes differ from the reference");
  }
  return 0;
}
