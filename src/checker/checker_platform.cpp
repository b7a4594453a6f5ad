#include "checker/checker_platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace halvorn::checker {

CheckerPlatform::CheckerPlatform(Platform& native, ObjectSource source, KeptOutputFiles* kept)
    : native_(native), source_(source), kept_(kept) {}

OpenResult CheckerPlatform::createForWriting(const std::string&) {
  if (kept_ == nullptr) return {OUTPUTHANDLE, 0};
  // One handle for each file, numbered from OUTPUTHANDLE as they are created.
  kept_->emplace_back();
  return {OUTPUTHANDLE + static_cast<FileHandle>(kept_->size()) - 1, 0};
}

IoResult CheckerPlatform::write(FileHandle file, std::string_view bytes) {
  if (kept_ != nullptr) (*kept_)[static_cast<std::size_t>(file - OUTPUTHANDLE)].append(bytes);
  return {bytes.size(), 0};
}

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
  if (got.code != 0) {
    readFailure_ = got.code;
    return got;
  }
  if (firstBytesHeard_) {
    const std::size_t taken = std::min(got.count, head_.size() - headSize_);
    std::memcpy(head_.data() + headSize_, buffer, taken);
    headSize_ += taken;
    if (headSize_ == head_.size() || got.count == 0) {
      // Cleared before the call, so that the handler runs once.
      const std::function<void(std::string_view)> heard = std::move(firstBytesHeard_);
      firstBytesHeard_ = nullptr;
      heard(std::string_view(head_.data(), headSize_));
    }
  }
  return got;
}

}  // namespace halvorn::checker
