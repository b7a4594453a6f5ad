// Runs the loader as a Windows process: CreateProcessW with one command line,
// quoted by the loader's own splitting rules, and the standard handles on
// scratch files.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/windows_api.h"
#include "process_runner.h"

namespace halvorn::testing {

namespace {

// Closes the handle it holds when it goes.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE handle) { reset(handle); }
  ~OwnedHandle() { reset(); }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Closes the handle held, and holds `handle` instead.
  void reset(HANDLE handle = nullptr) {
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
  }

 private:
  HANDLE handle_ = nullptr;
};

// Text in the ANSI code page, as the loader's GetCommandLineA gives it back.
std::wstring widen(const std::string& ansi) {
  if (ansi.empty()) return {};
  const int length = static_cast<int>(ansi.size());
  const int needed = MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, wide.data(), needed);
  return wide;
}

// One argument as the loader splits it back: quoted when empty or when it
// holds a separator. The loader's rules have no way to pass a double quote.
std::string quoted(const std::string& argument) {
  if (argument.find('"') != std::string::npos) throw std::invalid_argument("a double quote can't be passed");
  bool plain = !argument.empty();
  for (const char c : argument) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 1 && code <= 32) plain = false;
  }
  if (plain) return argument;
  std::string inQuotes(1, '"');
  inQuotes.append(argument).push_back('"');
  return inQuotes;
}

const std::filesystem::path& loaderPath() {
  static const std::filesystem::path path = std::filesystem::path(HALVORN_LOADER_PATH).make_preferred();
  return path;
}

SECURITY_ATTRIBUTES inheritable() {
  SECURITY_ATTRIBUTES attributes{};
  attributes.nLength = sizeof attributes;
  attributes.bInheritHandle = TRUE;
  return attributes;
}

// A scratch file outside the test's directory, removed when done.
class ScratchFile {
 public:
  ScratchFile() {
    static std::atomic<unsigned> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("halvorn-io-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
  }
  ~ScratchFile() {
    handle_.reset();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Opens the file as a handle the child inherits.
  HANDLE open(DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES attributes = inheritable();
    handle_.reset(CreateFileW(path_.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle_) throw std::runtime_error("cannot open " + path_.string());
    return handle_.get();
  }
  void close() { handle_.reset(); }
  std::string contents() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  void write(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }

 private:
  std::filesystem::path path_;
  OwnedHandle handle_;
};

}  // namespace

std::string textLines(std::string_view text) {
  std::string lines;
  for (const char c : text) {
    if (c == '\n') {
      lines += "\r\n";
    } else {
      lines += c;
    }
  }
  return lines;
}

ProcessResult runLoader(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
                        const ProcessOptions& options) {
  if (!options.closedDescriptors.empty()) {
    throw std::logic_error("Windows hands a program handles, not descriptors to close");
  }
  if (options.inputThroughPipe) throw std::logic_error("input through a pipe is run on POSIX only");
  ScratchFile input;
  ScratchFile output;
  ScratchFile error;
  input.write(options.input);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.open(GENERIC_READ, OPEN_EXISTING);
  startup.hStdError = error.open(GENERIC_WRITE, CREATE_ALWAYS);
  OwnedHandle redirected;
  if (options.outputFile) {
    SECURITY_ATTRIBUTES attributes = inheritable();
    redirected.reset(CreateFileW(std::filesystem::path(*options.outputFile).c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!redirected) throw std::runtime_error("cannot open " + *options.outputFile);
    startup.hStdOutput = redirected.get();
  } else if (options.outputToClosedPipe) {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    SECURITY_ATTRIBUTES attributes = inheritable();
    if (!CreatePipe(&readEnd, &writeEnd, &attributes, 0)) throw std::runtime_error("CreatePipe failed");
    CloseHandle(readEnd);
    redirected.reset(writeEnd);
    startup.hStdOutput = redirected.get();
  } else {
    startup.hStdOutput = output.open(GENERIC_WRITE, CREATE_ALWAYS);
  }

  const std::filesystem::path program =
      options.program ? std::filesystem::path(*options.program).make_preferred() : loaderPath();
  std::string line = quoted(program.string());
  if (options.commandTail) {
    line.append(" ").append(*options.commandTail);
  } else {
    for (const std::string& argument : arguments) line.append(" ").append(quoted(argument));
  }
  std::wstring commandLine = widen(line);
  if (options.wideCommandTail) commandLine.append(L" ").append(*options.wideCommandTail);
  const std::wstring workingDirectory = directory.wstring();

  PROCESS_INFORMATION started{};
  // Under Wine on a busy machine a start now and then fails with an internal
  // error (1359) before the program runs at all; the same start a moment
  // later succeeds. Any other failure, or a third in a row, is the test's.
  constexpr DWORD INTERNALERROR = 1359;
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       workingDirectory.c_str(), &startup, &started)) {
      break;
    }
    const DWORD code = GetLastError();
    if (code != INTERNALERROR || attempt == 3) {
      throw std::runtime_error("CreateProcessW failed: " + std::to_string(code));
    }
    Sleep(100);
  }
  const OwnedHandle process(started.hProcess);
  const OwnedHandle thread(started.hThread);
  redirected.reset();
  input.close();
  output.close();
  error.close();

  WaitForSingleObject(process.get(), INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.get(), &status);
  ProcessResult result;
  result.status = static_cast<int>(status);
  if (!options.outputFile && !options.outputToClosedPipe) result.output = output.contents();
  result.error = error.contents();
  return result;
}

}  // namespace halvorn::testing
