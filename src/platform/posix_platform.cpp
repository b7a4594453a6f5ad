// The platform on POSIX systems: file descriptors, stat and errno.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/platform.h"
#include "platform/posix_destination.h"
#include "platform/posix_error_codes.h"
#include "platform/system_codes.h"

namespace halvorn {

namespace {

// A name holding a NUL byte would reach the system as a shorter, different
// name: it is refused as an invalid one.
bool holdsNul(const std::string& name) { return name.find('\0') != std::string::npos; }

SystemCode lastError() { return systemCodeForErrno(errno); }

// A closed standard descriptor is the number that the next file opened
// takes, and what the console writes would land in that file. Each closed
// one is filled with /dev/null opened the other way, so that a read or write
// on it still fails with EBADF, as on a closed descriptor. Without /dev/null
// it stays closed. One poll tells all three: a closed one is invalid.
void fillClosedStandardDescriptors() {
  pollfd standard[] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
  if (::poll(standard, 3, 0) <= 0) return;
  for (const pollfd& descriptor : standard) {
    if ((descriptor.revents & POLLNVAL) == 0) continue;
    // The lowest free number is taken: this one, as those below are open.
    const int fd = descriptor.fd;
    const int filled = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (filled >= 0 && filled != fd) {
      ::dup2(filled, fd);
      ::close(filled);
    }
  }
}

class PosixPlatform final : public Platform {
 public:
  // `forProgram`: the process is the program's own, to set up for its run.
  PosixPlatform(int argc, char** argv, bool forProgram) : arguments_(argv, argv + argc) {
    if (!forProgram) return;
    fillClosedStandardDescriptors();
    // A closed pipe on standard output is a refused write, not a silent death.
    ::signal(SIGPIPE, SIG_IGN);
  }

  std::vector<std::string> commandLine() override { return arguments_; }
  std::string_view pathSeparators() const override { return "/"; }
  // Any name may be a file here.
  std::span<const std::string_view> otherHelpSwitches() const override { return {}; }
  std::string_view leadBytes() const override { return {}; }

  IoResult writeStandardOutput(std::string_view bytes) override { return writeOnce(STDOUT_FILENO, bytes); }
  IoResult writeStandardError(std::string_view bytes) override { return writeOnce(STDERR_FILENO, bytes); }
  IoResult readStandardInput(char* buffer, std::size_t size) override {
    return readOnce(STDIN_FILENO, buffer, size);
  }
  // Names and console text are bytes in the user's encoding on both sides.
  HeldName consoleInputToAnsi(std::string_view typed) override { return {std::string(typed)}; }
  std::string ansiToConsoleOutput(std::string_view name) override { return std::string(name); }

  bool fileExists(const std::string& name) override {
    struct stat status {};
    return !holdsNul(name) && ::stat(name.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
  }

  bool isDirectory(const std::filesystem::path& path) override {
    struct stat status {};
    return !holdsNul(path.native()) && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  }

  OpenResult openForReading(const std::string& name) override {
    if (holdsNul(name)) return {-1, invalidName};
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {-1, lastError()};
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
      const SystemCode code = lastError();
      ::close(fd);
      return {-1, code};
    }
    held_.push_back({fd, status.st_dev, status.st_ino, false});
    return {fd, 0};
  }

  SystemCode writingRefusal(std::span<const std::string> names) override {
    std::vector<Destination> before;
    for (const std::string& name : names) {
      const std::optional<Destination> destination = destinationOf(name);
      // A name that cannot be looked at is left to the creation to judge.
      if (!destination) continue;
      if (destination->entry.empty() && isHeld(destination->device, destination->inode, destination->mode)) {
        return accessDenied;
      }
      const auto same = [&](const Destination& earlier) { return oneWrittenFile(earlier, *destination); };
      if (std::any_of(before.begin(), before.end(), same)) return accessDenied;
      before.push_back(*destination);
    }
    return 0;
  }

  OpenResult createForWriting(const std::string& name) override {
    if (holdsNul(name)) return {-1, invalidName};
    // Opened without truncating first, so that a name that reaches a file
    // held open for reading (by any path, link or hard link) leaves it whole.
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return {-1, lastError()};
    struct stat status {};
    if (::fstat(fd, &status) != 0) return failAndClose(fd, lastError());
    if (isHeld(status.st_dev, status.st_ino, status.st_mode)) return failAndClose(fd, accessDenied);
    // Devices such as /dev/full can't be truncated and needn't be.
    if (S_ISREG(status.st_mode) && ::ftruncate(fd, 0) != 0) return failAndClose(fd, lastError());
    held_.push_back({fd, status.st_dev, status.st_ino, true});
    return {fd, 0};
  }

  IoResult read(FileHandle file, char* buffer, std::size_t size) override {
    return readOnce(static_cast<int>(file), buffer, size);
  }
  IoResult write(FileHandle file, std::string_view bytes) override {
    return writeOnce(static_cast<int>(file), bytes);
  }
  SystemCode close(FileHandle file) override {
    std::erase_if(held_, [file](const Held& open) { return open.fd == file; });
    return ::close(static_cast<int>(file)) == 0 ? 0 : lastError();
  }

  [[noreturn]] void exitProcess(int status) override { std::exit(status); }

 private:
  // A file that openForReading or createForWriting holds open.
  struct Held {
    FileHandle fd;
    dev_t device;
    ino_t inode;
    bool created;
  };

  // True when an open for writing of the file (device, inode, mode) would
  // be refused: it is held open for reading, or it is a regular file that
  // createForWriting holds (a device may take the writes of both).
  bool isHeld(dev_t device, ino_t inode, mode_t mode) const {
    return std::any_of(held_.begin(), held_.end(), [&](const Held& open) {
      return open.device == device && open.inode == inode && (!open.created || S_ISREG(mode));
    });
  }

  static OpenResult failAndClose(int fd, SystemCode code) {
    ::close(fd);
    return {-1, code};
  }

  static IoResult readOnce(int fd, char* buffer, std::size_t size) {
    ssize_t got;
    do got = ::read(fd, buffer, size);
    while (got < 0 && errno == EINTR);
    if (got < 0) return {0, lastError()};
    return {static_cast<std::size_t>(got), 0};
  }

  static IoResult writeOnce(int fd, std::string_view bytes) {
    ssize_t put;
    do put = ::write(fd, bytes.data(), bytes.size());
    while (put < 0 && errno == EINTR);
    if (put < 0) return {0, lastError()};
    return {static_cast<std::size_t>(put), 0};
  }

  std::vector<std::string> arguments_;
  std::vector<Held> held_;
};

}  // namespace

std::unique_ptr<Platform> makeNativePlatform(int argc, char** argv) {
  return std::make_unique<PosixPlatform>(argc, argv, true);
}

std::unique_ptr<Platform> makeGuestPlatform() { return std::make_unique<PosixPlatform>(0, nullptr, false); }

}  // namespace halvorn
