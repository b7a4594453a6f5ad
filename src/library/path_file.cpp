/*
 * Reads a caller's path through a given platform, block by block or whole into a string. The
 * constructor settles whether reads go to standard input or to an opened handle, and the
 * destructor closes only such a handle. A refused read leaves as ReadFailure with the system's
 * code alone; readWhole turns it into a FileError through error(), which adds the path and whether
 * it is a directory.
 */
#include "library/path_file.h"

#include <memory>

#include "checker/object_file.h"
#include "library/system_errors.h"
#include "platform/system_codes.h"

namespace halvorn::library {

namespace {

bool holdsNul(const std::filesystem::path& path) {
  const auto& name = path.native();
  return name.find(static_cast<std::filesystem::path::value_type>(0)) != name.npos;
}

}  // namespace

std::string shownPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return {utf8.begin(), utf8.end()};
}

PathFile::PathFile(Platform& platform, const std::filesystem::path& path)
    : platform_(platform), path_(path), shown_(shownPath(path)) {
  if (holdsNul(path)) throw ArgumentError("path", "holds a NUL byte, which would name another file");
  if (path == checker::standardInputName) {
    standardInput_ = true;
    return;
  }
  const OpenResult opened = platform.openPathForReading(path);
  // A directory opens on POSIX and reads as a failure; on Windows it does not open.
  if (opened.code != 0 || platform.isDirectory(path)) {
    // The destructor does not run for a constructor that throws, so the handle is closed here. A
    // directory that opened brings no failure code: accessDenied stands in.
    if (opened.code == 0) (void)platform.close(opened.handle);
    throw error(opened.code != 0 ? opened.code : accessDenied);
  }
  file_ = opened.handle;
}

PathFile::~PathFile() {
  if (file_ != -1) (void)platform_.close(file_);
}

std::size_t PathFile::read(char* buffer, std::size_t size) {
  const IoResult got = standardInput_ ? platform_.readStandardInput(buffer, size) : platform_.read(file_, buffer, size);
  if (got.code != 0) throw checker::ReadFailure{got.code};
  return got.count;
}

FileError PathFile::error(SystemCode code) const {
  const bool directory = !standardInput_ && platform_.isDirectory(path_);
  return fileErrorFor(code, shown_, directory);
}

std::string readWhole(const std::filesystem::path& path, std::size_t limit) {
  const std::unique_ptr<Platform> native = makeGuestPlatform();
  PathFile file(*native, path);
  std::string bytes(limit + 1, '\0');
  std::size_t got = 0;
  try {
    // A count of 1 only lets the loop start. Short reads are joined until one returns 0 bytes or
    // the buffer is full.
    for (std::size_t count = 1; got < bytes.size() && count != 0; got += count) {
      count = file.read(bytes.data() + got, bytes.size() - got);
    }
  } catch (const checker::ReadFailure& failure) {
    throw file.error(failure.code);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace halvorn::library
