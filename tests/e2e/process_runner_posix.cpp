/*
 * Forks and executes the requested program with its standard streams on scratch files or pipes,
 * waits for it and returns its exit status and captured text. The child writes straight into
 * scratch files, which the parent reads only after the wait, so large output can't fill a pipe and
 * stall both sides. With piped input the parent writes first and then polls against the deadline;
 * otherwise it waits without a limit.
 */
#include "process_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace halvorn::testing {

namespace {

// A scratch file outside the test's directory, removed when done.
class ScratchFile {
 public:
  ScratchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "halvorn-io-XXXXXX").string();
    // mkstemp replaces the six X's in place, so `path_` can be taken from `pattern` only after
    // this call.
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) throw std::runtime_error("mkstemp failed");
    path_ = pattern;
  }
  ~ScratchFile() {
    ::close(fd_);
    std::filesystem::remove(path_);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  int fd() const { return fd_; }
  // Opens the path afresh, so reading starts at byte 0 wherever the child left the offset of the
  // shared descriptor.
  std::string contents() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  void write(const std::string& bytes) const {
    std::ofstream(path_, std::ios::binary) << bytes;
  }

 private:
  int fd_ = -1;
  std::filesystem::path path_;
};

// Writes `bytes` to `fd`, all of them or up to the reader's end.
void writeAll(int fd, std::string_view bytes) {
  // A reader that ends early is a finding, not the test's death.
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &before);
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    // With SIGPIPE ignored, a vanished reader shows up here as -1 and ends the loop; a short write
    // just continues with the rest.
    if (put <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  ::sigaction(SIGPIPE, &before, nullptr);
}

// The child's wait status, or nothing once `deadline` has passed.
std::optional<int> waitUntil(pid_t child, std::chrono::steady_clock::time_point deadline) {
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    // Checked after waitpid, so a child that has already ended is still reported past the
    // deadline. On nullopt the child is running and unreaped: the caller must kill and wait for
    // it.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status;
}

}  // namespace

std::string textLines(std::string_view text) {
  std::string lines;
  for (const char c : text) {
    if (c == '\n') {
      lines += "\n";
    } else {
      lines += c;
    }
  }
  return lines;
}

ProcessResult runLoader(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
                        const ProcessOptions& options) {
  if (options.commandTail || options.wideCommandTail) {
    throw std::logic_error("POSIX passes arguments, not a command line");
  }
  ScratchFile input;
  ScratchFile output;
  ScratchFile error;
  int inputPipe[2] = {-1, -1};
  if (options.inputThroughPipe) {
    if (::pipe(inputPipe) != 0) throw std::runtime_error("pipe failed");
  } else {
    input.write(options.input);
  }

  int outputFd = output.fd();
  int pipeFds[2] = {-1, -1};
  if (options.outputFile) {
    // Without O_CREAT or O_TRUNC the file must already exist, and its old bytes aren't cleared.
    outputFd = ::open(options.outputFile->c_str(), O_WRONLY);
    if (outputFd < 0) throw std::runtime_error("cannot open " + *options.outputFile);
  } else if (options.outputToClosedPipe) {
    if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    ::close(pipeFds[0]);
    outputFd = pipeFds[1];
  }

  // In a cross build the emulator's words come first, as ctest runs the tests.
  std::vector<std::string> argv = {HALVORN_LOADER_EMULATOR options.program.value_or(HALVORN_LOADER_PATH)};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> argp;
  // These pointers refer into the strings of `argv`, which must not grow or change from here until
  // execv.
  for (std::string& argument : argv) argp.push_back(argument.data());
  argp.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    // _exit leaves without flushing stdio buffers copied from the parent, which would print their
    // text twice.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    if (options.inputThroughPipe) {
      ::dup2(inputPipe[0], STDIN_FILENO);
      ::close(inputPipe[0]);
      ::close(inputPipe[1]);
    } else {
      ::lseek(input.fd(), 0, SEEK_SET);
      ::dup2(input.fd(), STDIN_FILENO);
    }
    ::dup2(outputFd, STDOUT_FILENO);
    ::dup2(error.fd(), STDERR_FILENO);
    // Closed after the dup2 calls, which would otherwise open the same numbers again.
    for (const int closed : options.closedDescriptors) ::close(closed);
    ::execv(argp[0], argp.data());
    ::_exit(127);
  }
  if (options.outputFile) ::close(outputFd);
  if (pipeFds[1] >= 0) ::close(pipeFds[1]);

  int status = 0;
  ProcessResult result;
  if (options.inputThroughPipe) {
    ::close(inputPipe[0]);
    writeAll(inputPipe[1], options.input);
    // Closing the last write end is what gives the child its end of input.
    if (!options.inputStaysOpen) ::close(inputPipe[1]);
    const std::optional<int> ended =
        waitUntil(child, std::chrono::steady_clock::now() + std::chrono::seconds(options.deadlineSeconds));
    if (!ended) {
      result.overran = true;
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    } else {
      status = *ended;
    }
    if (options.inputStaysOpen) ::close(inputPipe[1]);
  } else {
    ::waitpid(child, &status, 0);
  }
  // An exit code of 3 stays 3; a child killed by SIGKILL, signal 9, gives 128 + 9 = 137, as does
  // one that overran.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // A program killed at its deadline may have written without end.
  if (!options.outputFile && !options.outputToClosedPipe && !result.overran) result.output = output.contents();
  result.error = error.contents();
  return result;
}

}  // namespace halvorn::testing
