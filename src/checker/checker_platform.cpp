#include "checker/checker_platform.h"

#include <cstdlib>

namespace halvorn::checker {

CheckerPlatform::CheckerPlatform(Platform& native, ObjectSource source) : native_(native), source_(source) {}

IoResult CheckerPlatform::writeStandardOutput(std::string_view bytes) {
  // The loader writes each of its lines, CR LF included, in one call.
  std::string_view text = bytes;
  if (text.ends_with("\r\n")) text.remove_suffix(2);
  output_.emplace_back(text);
  return {bytes.size(), 0};
}

void CheckerPlatform::exitProcess(int status) {
  native_.exitProcess(status);
  std::abort();  // not reached: the compiler does not see through the virtual call
}

IoResult CheckerPlatform::read(FileHandle, char* buffer, std::size_t size) {
  const IoResult got =
      source_.standardInput ? native_.readStandardInput(buffer, size) : native_.read(source_.file, buffer, size);
  if (got.code != 0) readFailure_ = got.code;
  return got;
}

}  // namespace halvorn::checker
