// Where the line reader's bytes come from: a file through the platform for
// the programs, a span of memory for the library, the language server and
// any other face that holds the object file itself.
#pragma once

#include <cstddef>
#include <string_view>

namespace halvorn {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Copies the next bytes, at most `size`, to `buffer` and gives how many;
  // 0 at the end. A source whose read fails ends the load itself, by an
  // exception that the reader and the load let through.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// The bytes of a span of memory, which must outlive the reads.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : rest_(bytes) {}
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  std::string_view rest_;
};

}  // namespace halvorn
