// A file that the library reads by a caller's path, through the platform:
// the object file of loadFile ("-" standard input), block by block as the
// loader reads it, and the image and table files, whole. Every failure is a
// FileError that says why, a directory's with is_a_directory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "halvorn/halvorn.h"
#include "loader/byte_source.h"
#include "platform/platform.h"

namespace halvorn::library {

// `path` as FileError and the Python module give it: the bytes given on
// POSIX, UTF-8 on Windows.
std::string shownPath(const std::filesystem::path& path);

class PathFile final : public ByteSource {
 public:
  // Opens `path` on `platform`, or throws FileError (ArgumentError for a
  // path holding a NUL, which the system would take for a shorter one).
  PathFile(Platform& platform, const std::filesystem::path& path);
  ~PathFile() override;
  PathFile(const PathFile&) = delete;
  PathFile& operator=(const PathFile&) = delete;

  // A read that the system refuses ends the load as the checker's reads do.
  std::size_t read(char* buffer, std::size_t size) override;
  // The path as FileError and the caller give it.
  const std::string& shown() const { return shown_; }
  // FileError for `code`, a failure of this file.
  FileError error(SystemCode code) const;

 private:
  Platform& platform_;
  std::filesystem::path path_;
  std::string shown_;
  bool standardInput_ = false;
  FileHandle file_ = -1;
};

// The bytes of the file at `path`, up to `limit` + 1 of them (so that a
// longer file shows as one): for the image and table files, which are small.
std::string readWhole(const std::filesystem::path& path, std::size_t limit);

}  // namespace halvorn::library
