// The platform on Windows: kernel32 handles, code pages and system codes.
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/system_codes.h"
#include "platform/windows_api.h"

namespace halvorn {

namespace {

// The codes that the loader names are the system's own.
static_assert(FILENOTFOUND == ERROR_FILE_NOT_FOUND && PATHNOTFOUND == ERROR_PATH_NOT_FOUND &&
              TOOMANYOPENFILES == ERROR_TOO_MANY_OPEN_FILES && ACCESSDENIED == ERROR_ACCESS_DENIED &&
              INVALIDHANDLE == ERROR_INVALID_HANDLE && NOTENOUGHMEMORY == ERROR_NOT_ENOUGH_MEMORY &&
              NOTSAMEDEVICE == ERROR_NOT_SAME_DEVICE && WRITEPROTECTED == ERROR_WRITE_PROTECT &&
              DEVICENOTREADY == ERROR_NOT_READY && SEEKERROR == ERROR_SEEK && GENERALFAILURE == ERROR_GEN_FAILURE &&
              SHARINGVIOLATION == ERROR_SHARING_VIOLATION && LOCKVIOLATION == ERROR_LOCK_VIOLATION &&
              INVALIDPARAMETER == ERROR_INVALID_PARAMETER && BROKENPIPE == ERROR_BROKEN_PIPE &&
              DISKFULL == ERROR_DISK_FULL && INVALIDNAME == ERROR_INVALID_NAME &&
              DIRECTORYNOTEMPTY == ERROR_DIR_NOT_EMPTY && ALREADYEXISTS == ERROR_ALREADY_EXISTS &&
              FILENAMETOOLONG == ERROR_FILENAME_EXCED_RANGE && IODEVICEERROR == ERROR_IO_DEVICE &&
              NAMENOTRESOLVED == ERROR_CANT_RESOLVE_FILENAME);

// "?" is no character of a file name, so "/?" can only be the usual switch.
constexpr std::string_view HELPSWITCHES[] = {"/?"};

// The most one ReadFile or WriteFile call is asked to move.
constexpr std::size_t MAXBLOCK = std::size_t{1} << 30;

DWORD blockSize(std::size_t size) { return static_cast<DWORD>(size < MAXBLOCK ? size : MAXBLOCK); }

HANDLE toHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }
FileHandle fromHandle(HANDLE handle) { return reinterpret_cast<FileHandle>(handle); }

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Code pages in which a console may report a write of a whole multi-byte
// text as shorter than it was, although it showed all of it.
bool isUnicodeCodePage(UINT codePage) {
  switch (codePage) {
    case 1200:
    case 1201:
    case 12000:
    case 12001:
    case 65000:
    case 65001: return true;
    default: return false;
  }
}

// Text converted to UTF-16, or the code of the failed conversion.
struct WideText {
  std::wstring text;
  SystemCode code = 0;
};

WideText toWide(UINT codePage, std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return {{}, FILENAMETOOLONG};
  const int length = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (needed == 0) {
    const DWORD code = GetLastError();
    return {{}, code};
  }
  WideText wide{std::wstring(static_cast<std::size_t>(needed), L'\0')};
  if (MultiByteToWideChar(codePage, 0, text.data(), length, wide.text.data(), needed) == 0) {
    const DWORD code = GetLastError();
    return {{}, code};
  }
  return wide;
}

// `text` moved from one code page to another; unchanged when the two agree
// or the conversion fails, so that a name is never lost on the way.
std::string recode(std::string_view text, UINT from, UINT to) {
  if (text.empty() || from == to || to == 0) return std::string(text);
  const WideText wide = toWide(from, text);
  if (wide.code != 0 || wide.text.size() > static_cast<std::size_t>(INT_MAX)) return std::string(text);
  const int length = static_cast<int>(wide.text.size());
  const int needed = WideCharToMultiByte(to, 0, wide.text.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed == 0) return std::string(text);
  std::string result(static_cast<std::size_t>(needed), '\0');
  if (WideCharToMultiByte(to, 0, wide.text.data(), length, result.data(), needed, nullptr, nullptr) == 0) {
    return std::string(text);
  }
  return result;
}

// A name in the ANSI code page as the file system takes it.
WideText fileSystemName(const std::string& name, bool slashesAsBackslashes) {
  // A NUL byte would reach the system as a shorter, different name.
  if (name.find('\0') != std::string::npos) return {{}, INVALIDNAME};
  WideText wide = toWide(CP_ACP, name);
  if (slashesAsBackslashes) {
    for (wchar_t& c : wide.text) {
      if (c == L'/') c = L'\\';
    }
  }
  return wide;
}

IoResult readOnce(HANDLE handle, char* buffer, std::size_t size) {
  DWORD got = 0;
  if (!ReadFile(handle, buffer, blockSize(size), &got, nullptr)) {
    const DWORD code = GetLastError();
    // A pipe whose writer has gone, and an end met by an overlapped handle,
    // are the end of the input, not a failure.
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return {0, 0};
    return {0, code};
  }
  return {got, 0};
}

IoResult writeOnce(HANDLE handle, std::string_view bytes) {
  DWORD put = 0;
  if (!WriteFile(handle, bytes.data(), blockSize(bytes.size()), &put, nullptr)) {
    const DWORD code = GetLastError();
    return {0, code};
  }
  return {put, 0};
}

OpenResult openFile(const std::string& name, DWORD access, DWORD disposition) {
  const WideText wide = fileSystemName(name, true);
  if (wide.code != 0) return {-1, wide.code};
  const HANDLE handle =
      CreateFileW(wide.text.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    return {-1, code};
  }
  return {fromHandle(handle), 0};
}

// Every byte that begins a two-byte character in the ANSI code page, listed
// from the code page's lead byte ranges; empty for single-byte code pages.
std::string ansiLeadBytes() {
  CPINFO info{};
  if (!GetCPInfo(CP_ACP, &info)) return {};
  std::string leads;
  for (std::size_t range = 0; range + 1 < MAX_LEADBYTES && info.LeadByte[range] != 0; range += 2) {
    for (unsigned byte = info.LeadByte[range]; byte <= info.LeadByte[range + 1]; ++byte) {
      leads.push_back(static_cast<char>(byte));
    }
  }
  return leads;
}

// The standard handles belong to the process and are never closed here; the
// files the loader opens are closed by the loader or by the process end.
class Win32Platform final : public Platform {
 public:
  Win32Platform()
      : input_(GetStdHandle(STD_INPUT_HANDLE)),
        output_(GetStdHandle(STD_OUTPUT_HANDLE)),
        error_(GetStdHandle(STD_ERROR_HANDLE)),
        leadBytes_(ansiLeadBytes()) {}

  std::vector<std::string> commandLine() override {
    const char* line = GetCommandLineA();
    return splitCommandLine(line != nullptr ? line : "");
  }
  std::string_view pathSeparators() const override { return "\\/:"; }
  std::span<const std::string_view> otherHelpSwitches() const override { return HELPSWITCHES; }
  // Names come in the ANSI code page, from the command line or converted
  // from the console's.
  std::string_view leadBytes() const override { return leadBytes_; }

  IoResult writeStandardOutput(std::string_view bytes) override {
    IoResult written = writeOnce(output_, bytes);
    if (written.code == 0 && written.count < bytes.size() && isConsole(output_) &&
        isUnicodeCodePage(GetConsoleOutputCP())) {
      written.count = bytes.size();
    }
    return written;
  }
  IoResult writeStandardError(std::string_view bytes) override { return writeOnce(error_, bytes); }
  IoResult readStandardInput(char* buffer, std::size_t size) override { return readOnce(input_, buffer, size); }

  // Text from a file or pipe carries no console code page; it is taken as
  // it comes, like a name from the command line.
  std::string consoleInputToAnsi(std::string_view typed) override {
    if (!isConsole(input_)) return std::string(typed);
    return recode(typed, GetConsoleCP(), GetACP());
  }
  std::string ansiToConsoleOutput(std::string_view name) override {
    if (!isConsole(output_)) return std::string(name);
    return recode(name, GetACP(), GetConsoleOutputCP());
  }

  bool fileExists(const std::string& name) override {
    const WideText wide = fileSystemName(name, false);
    if (wide.code != 0 || wide.text.empty()) return false;
    const DWORD attributes = GetFileAttributesW(wide.text.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }

  OpenResult openForReading(const std::string& name) override {
    return openFile(name, GENERIC_READ, OPEN_EXISTING);
  }
  // An open for writing that creates and empties nothing meets the same
  // sharing rules as the creation would; it is closed at once.
  SystemCode writingRefusal(const std::string& name) override {
    const WideText wide = fileSystemName(name, true);
    if (wide.code != 0) return 0;
    constexpr DWORD ANYSHARING = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const HANDLE handle = CreateFileW(wide.text.c_str(), GENERIC_WRITE, ANYSHARING, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      return code == ERROR_SHARING_VIOLATION ? code : 0;
    }
    CloseHandle(handle);
    return 0;
  }
  OpenResult createForWriting(const std::string& name) override {
    return openFile(name, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  }

  IoResult read(FileHandle file, char* buffer, std::size_t size) override {
    return readOnce(toHandle(file), buffer, size);
  }
  IoResult write(FileHandle file, std::string_view bytes) override { return writeOnce(toHandle(file), bytes); }
  SystemCode close(FileHandle file) override {
    if (CloseHandle(toHandle(file))) return 0;
    const DWORD code = GetLastError();
    return code;
  }

  [[noreturn]] void exitProcess(int status) override { ExitProcess(static_cast<UINT>(status)); }

 private:
  HANDLE input_;
  HANDLE output_;
  HANDLE error_;
  std::string leadBytes_;
};

}  // namespace

// Windows hands the command line over as one string, which the program
// splits by its own rules; argc and argv are the C runtime's reading of it.
std::unique_ptr<Platform> makeNativePlatform(int, char**) { return std::make_unique<Win32Platform>(); }

// Nothing of the process is set up for a run here, so a guest's is the same.
std::unique_ptr<Platform> makeGuestPlatform() { return std::make_unique<Win32Platform>(); }

}  // namespace halvorn
