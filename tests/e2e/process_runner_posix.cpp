#include "process_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace halvorn::testing {

namespace {

// A scratch file outside the test's directory, removed when done.
class ScratchFile {
 public:
  ScratchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "halvorn-io-XXXXXX").string();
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
  input.write(options.input);

  int outputFd = output.fd();
  int pipeFds[2] = {-1, -1};
  if (options.outputFile) {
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
  for (std::string& argument : argv) argp.push_back(argument.data());
  argp.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::lseek(input.fd(), 0, SEEK_SET);
    ::dup2(input.fd(), STDIN_FILENO);
    ::dup2(outputFd, STDOUT_FILENO);
    ::dup2(error.fd(), STDERR_FILENO);
    for (const int closed : options.closedDescriptors) ::close(closed);
    ::execv(argp[0], argp.data());
    ::_exit(127);
  }
  if (options.outputFile) ::close(outputFd);
  if (pipeFds[1] >= 0) ::close(pipeFds[1]);

  int status = 0;
  ::waitpid(child, &status, 0);
  ProcessResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (!options.outputFile && !options.outputToClosedPipe) result.output = output.contents();
  result.error = error.contents();
  return result;
}

}  // namespace halvorn::testing
