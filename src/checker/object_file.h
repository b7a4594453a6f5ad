// An object file that the checker reads through the platform: a file it
// opens by name, or standard input for "-". A failed read ends the file's
// check by ReadFailure, which the load lets through.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "loader/byte_source.h"
#include "platform/platform.h"

namespace halvorn::checker {

// The name that stands for standard input.
inline constexpr std::string_view standardInputName = "-";

// Thrown by a read of the object file that the system refused.
struct ReadFailure {
  SystemCode code;
};

class ObjectFile final : public ByteSource {
 public:
  // Opens `name` on `platform` (standard input for "-"); openFailure()
  // tells why it cannot be read at all.
  ObjectFile(Platform& platform, const std::string& name);
  ~ObjectFile() override;
  ObjectFile(const ObjectFile&) = delete;
  ObjectFile& operator=(const ObjectFile&) = delete;

  // The code with which the file could not be opened, or 0.
  SystemCode openFailure() const { return openFailure_; }
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  Platform& platform_;
  bool standardInput_ = false;
  bool opened_ = false;
  FileHandle file_ = -1;
  SystemCode openFailure_ = 0;
};

}  // namespace halvorn::checker
