/*
 * Reads an object file or standard input through one interface. A failure to open is kept for the
 * caller to test before reading; a failed read is thrown.
 */
#include "checker/object_file.h"

#include "platform/system_codes.h"

namespace halvorn::checker {

ObjectFile::ObjectFile(Platform& platform, const std::string& name) : platform_(platform) {
  if (name == standardInputName) {
    standardInput_ = true;
    return;
  }
  const OpenResult opened = platform.openForReading(name);
  if (opened.code != 0) {
    openFailure_ = opened.code;
    return;
  }
  file_ = opened.handle;
  // Set before the directory test, so the destructor closes the handle even when openFailure_ ends
  // up set.
  opened_ = true;
  if (!platform.fileExists(name)) {
    // Opened, yet no file: a directory, whose read would fail the same way.
    openFailure_ = accessDenied;
  }
}

ObjectFile::~ObjectFile() {
  if (opened_) (void)platform_.close(file_);
}

std::size_t ObjectFile::read(char* buffer, std::size_t size) {
  const IoResult got = standardInput_ ? platform_.readStandardInput(buffer, size) : platform_.read(file_, buffer, size);
  if (got.code != 0) throw ReadFailure{got.code};
  return got.count;
}

}  // namespace halvorn::checker
