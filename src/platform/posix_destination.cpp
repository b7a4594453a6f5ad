#include "platform/posix_destination.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace halvorn {

namespace {

// The most links that the system follows on one name.
constexpr int maxLinks = 40;

// The directory that `path` names an entry in, and that entry's name
// (empty when the path ends in "/").
std::pair<std::string, std::string> splitLast(const std::string& path) {
  const std::size_t cut = path.rfind('/');
  if (cut == std::string::npos) return {".", path};
  return {cut == 0 ? "/" : path.substr(0, cut), path.substr(cut + 1)};
}

// The target of the symbolic link `path`, whose lstat gave `size`; empty
// when it cannot be read whole.
std::string linkTarget(const std::string& path, off_t size) {
  std::string target(static_cast<std::size_t>(size > 0 ? size : PATH_MAX) + 1, '\0');
  const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return {};
  target.resize(static_cast<std::size_t>(length));
  return target;
}

// The entry that creating `path` adds, following its dangling links one by
// one: a link that leads to no file is followed by the creation, which
// makes the file at the link chain's end.
std::optional<Destination> newEntryOf(std::string path) {
  struct stat status {};
  for (int links = 0; links <= maxLinks; ++links) {
    if (::lstat(path.c_str(), &status) != 0) {
      const int error = errno;
      if (error != ENOENT) return std::nullopt;
      auto [directory, entry] = splitLast(path);
      if (entry.empty() || ::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
      return Destination{status.st_dev, status.st_ino, 0, std::move(entry)};
    }
    // Anything but a link here appeared since the name was looked at.
    if (!S_ISLNK(status.st_mode)) return std::nullopt;
    const std::string target = linkTarget(path, status.st_size);
    if (target.empty()) return std::nullopt;
    if (target.front() != '/') {
      const std::string directory = splitLast(path).first;
      path = (directory == "/" ? directory : directory + "/") + target;
    } else {
      path = target;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Destination> destinationOf(const std::string& name) {
  if (name.find('\0') != std::string::npos) return std::nullopt;
  struct stat status {};
  if (::stat(name.c_str(), &status) == 0) return Destination{status.st_dev, status.st_ino, status.st_mode, {}};
  const int error = errno;
  if (error != ENOENT) return std::nullopt;
  return newEntryOf(name);
}

bool oneWrittenFile(const Destination& first, const Destination& second) {
  if (first.device != second.device || first.inode != second.inode || first.entry != second.entry) return false;
  // A device or a pipe takes both files' writes, and a directory is no file
  // to create: only a regular file (or one yet to be made) would lose bytes.
  return !first.entry.empty() || S_ISREG(first.mode);
}

}  // namespace halvorn
