// The platform on Windows: kernel32 handles, code pages and system codes.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/system_codes.h"
#include "platform/win32_destination.h"
#include "platform/windows_api.h"

namespace halvorn {

namespace {

// The codes that the loader names are the system's own.
static_assert(fileNotFound == ERROR_FILE_NOT_FOUND && pathNotFound == ERROR_PATH_NOT_FOUND &&
              tooManyOpenFiles == ERROR_TOO_MANY_OPEN_FILES && accessDenied == ERROR_ACCESS_DENIED &&
              invalidHandle == ERROR_INVALID_HANDLE && notEnoughMemory == ERROR_NOT_ENOUGH_MEMORY &&
              notSameDevice == ERROR_NOT_SAME_DEVICE && writeProtected == ERROR_WRITE_PROTECT &&
              deviceNotReady == ERROR_NOT_READY && seekError == ERROR_SEEK && generalFailure == ERROR_GEN_FAILURE &&
              sharingViolation == ERROR_SHARING_VIOLATION && lockViolation == ERROR_LOCK_VIOLATION &&
              invalidParameter == ERROR_INVALID_PARAMETER && brokenPipe == ERROR_BROKEN_PIPE &&
              diskFull == ERROR_DISK_FULL && invalidName == ERROR_INVALID_NAME &&
              directoryNotEmpty == ERROR_DIR_NOT_EMPTY && alreadyExists == ERROR_ALREADY_EXISTS &&
              fileNameTooLong == ERROR_FILENAME_EXCED_RANGE && pipeBeingClosed == ERROR_NO_DATA &&
              ioDeviceError == ERROR_IO_DEVICE &&
              nameNotResolved == ERROR_CANT_RESOLVE_FILENAME);

// "?" is no character of a file name, so "/?" can only be the usual switch.
constexpr std::string_view helpSwitches[] = {"/?"};

// The most one ReadFile or WriteFile call is asked to move.
constexpr std::size_t maxBlock = std::size_t{1} << 30;

DWORD blockSize(std::size_t size) { return static_cast<DWORD>(size < maxBlock ? size : maxBlock); }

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

WideText toWide(UINT codePage, std::string_view text, DWORD flags = 0) {
  if (text.empty()) return {};
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return {{}, fileNameTooLong};
  const int length = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(codePage, flags, text.data(), length, nullptr, 0);
  if (needed == 0) {
    const DWORD code = GetLastError();
    return {{}, code};
  }
  WideText wide{std::wstring(static_cast<std::size_t>(needed), L'\0')};
  if (MultiByteToWideChar(codePage, flags, text.data(), length, wide.text.data(), needed) == 0) {
    const DWORD code = GetLastError();
    return {{}, code};
  }
  return wide;
}

// `wide` in `codePage` by WideCharToMultiByte's own rules for `flags` and
// `defaultChar`; empty when it fails. `usedDefault` is then left alone.
std::string fromWide(UINT codePage, std::wstring_view wide, DWORD flags, const char* defaultChar, BOOL* usedDefault) {
  if (wide.empty() || wide.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int length = static_cast<int>(wide.size());
  const int needed = WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, defaultChar, usedDefault);
  if (needed == 0) return {};
  std::string text(static_cast<std::size_t>(needed), '\0');
  if (WideCharToMultiByte(codePage, flags, wide.data(), length, text.data(), needed, defaultChar, usedDefault) == 0) {
    return {};
  }
  return text;
}

bool isSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Text in the ANSI code page, from UTF-16: exact, or marked as not, with "?"
// for every character that the code page lacks. The system's best-fit
// mapping, which would turn a Greek omega into O and so name another file,
// is never used: in a code page of its own bytes no character may stand for
// another, and in UTF-8 (65001) no unpaired surrogate may pass.
HeldName toAnsi(std::wstring_view wide) {
  if (wide.empty()) return {};
  const UINT codePage = GetACP();
  if (codePage == CP_UTF8) {
    std::string text = fromWide(codePage, wide, WC_ERR_INVALID_CHARS, nullptr, nullptr);
    if (!text.empty()) return {std::move(text)};
    std::wstring marked(wide);
    for (std::size_t i = 0; i < marked.size(); ++i) {
      const bool paired = i + 1 < marked.size() && marked[i] >= 0xD800 && marked[i] <= 0xDBFF &&
                          marked[i + 1] >= 0xDC00 && marked[i + 1] <= 0xDFFF;
      if (paired) {
        ++i;
      } else if (isSurrogate(marked[i])) {
        marked[i] = L'?';
      }
    }
    return {fromWide(codePage, marked, 0, nullptr, nullptr), false};
  }
  BOOL usedDefault = FALSE;
  std::string text = fromWide(codePage, wide, WC_NO_BEST_FIT_CHARS, "?", &usedDefault);
  const bool exact = !usedDefault && !text.empty();
  return {std::move(text), exact};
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
  if (name.find('\0') != std::string::npos) return {{}, invalidName};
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

// The code with which the creation of the file `name` would be refused
// because another open of it shares no writing, or 0: an open for writing
// that creates and empties nothing meets the same sharing rules, and is
// closed at once.
SystemCode sharingRefusal(const std::wstring& name) {
  constexpr DWORD anySharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE handle =
      CreateFileW(name.c_str(), GENERIC_WRITE, anySharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    return code == ERROR_SHARING_VIOLATION ? code : 0;
  }
  CloseHandle(handle);
  return 0;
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

// The system's words for `code` in the ANSI code page, the line end and the
// final full stop taken off; empty when it has none.
std::string messageOf(SystemCode code) {
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) return {};
  std::string message(buffer, length);
  LocalFree(buffer);
  while (!message.empty() && (message.back() == '\r' || message.back() == '\n' || message.back() == ' ' ||
                              message.back() == '.')) {
    message.pop_back();
  }
  return message;
}

// True when `name` matches `pattern`, "*" any run of characters, "?" any
// one, letters of either case alike. The system's own matching also tries a
// file's short 8.3 name, by which "*.obj" would reach "notes.objx".
bool matchesPattern(std::wstring_view name, std::wstring_view pattern) {
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starAt = std::wstring_view::npos;  // the last "*" met, and where its run ends in `name`
  std::size_t runEnd = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == L'*') {
      starAt = p++;
      runEnd = n;
    } else if (p < pattern.size() &&
               (pattern[p] == L'?' || CompareStringOrdinal(&name[n], 1, &pattern[p], 1, TRUE) == CSTR_EQUAL)) {
      ++n;
      ++p;
    } else if (starAt != std::wstring_view::npos) {
      p = starAt + 1;
      n = ++runEnd;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

// Sorted as a listing sorts names: letters of either case alike, then by case.
bool sortsBefore(const std::wstring& a, const std::wstring& b) {
  const int folded =
      CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE);
  if (folded != CSTR_EQUAL) return folded == CSTR_LESS_THAN;
  return a < b;
}

// The files that `pattern` (exact in the ANSI code page) matches, each named
// with the pattern's directory part as it was written.
PatternMatches listMatches(const std::string& pattern) {
  const WideText written = toWide(CP_ACP, pattern);
  const WideText searched = fileSystemName(pattern, true);
  if (written.code != 0 || searched.code != 0) return {{}, written.code != 0 ? written.code : searched.code};
  // Cut in UTF-16, where no byte of a two-byte character can pass for "\\".
  const std::size_t cut = written.text.find_last_of(L"\\/:");
  const std::size_t start = cut == std::wstring::npos ? 0 : cut + 1;
  const std::string folder = toAnsi(std::wstring_view(written.text).substr(0, start)).text;
  const std::wstring_view last = std::wstring_view(written.text).substr(start);

  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(searched.text.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // No such file, or no such directory: nothing matches.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return {};
    return {{}, code};
  }
  std::vector<std::wstring> names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    // Matched by its short name only: not the file the user meant.
    if (found.cAlternateFileName[0] != L'\0' && !matchesPattern(found.cFileName, last)) continue;
    names.emplace_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  const DWORD ended = GetLastError();
  FindClose(search);
  if (ended != ERROR_NO_MORE_FILES) return {{}, ended};

  std::sort(names.begin(), names.end(), sortsBefore);
  PatternMatches matches;
  for (const std::wstring& name : names) {
    HeldName held = toAnsi(name);
    held.text.insert(0, folder);
    matches.names.push_back(std::move(held));
  }
  return matches;
}

// The standard handles belong to the process and are never closed here; the
// files the loader opens are closed by the loader or by the process end.
class Win32Platform final : public Platform {
 public:
  Win32Platform()
      : input_(GetStdHandle(STD_INPUT_HANDLE)),
        output_(GetStdHandle(STD_OUTPUT_HANDLE)),
        error_(GetStdHandle(STD_ERROR_HANDLE)),
        leadBytes_(ansiLeadBytes()) {
    // The command line as typed, in UTF-16: the ANSI one that Windows also
    // keeps holds best-fit look-alikes of the characters its code page lacks.
    const wchar_t* line = GetCommandLineW();
    for (const SplitArgument<wchar_t>& argument : splitArguments(std::wstring_view(line != nullptr ? line : L""))) {
      HeldName held = toAnsi(argument.text);
      arguments_.push_back(std::move(held.text));
      exact_.push_back(held.exact);
      pattern_.push_back(argument.pattern);
    }
  }

  std::vector<std::string> commandLine() override { return arguments_; }
  bool argumentIsExact(std::size_t index) const override { return index >= exact_.size() || exact_[index]; }
  bool argumentIsPattern(std::size_t index) const override { return index < pattern_.size() && pattern_[index]; }
  PatternMatches matchingFiles(const std::string& pattern) override { return listMatches(pattern); }
  std::string_view pathSeparators() const override { return "\\/:"; }
  std::span<const std::string_view> otherHelpSwitches() const override { return helpSwitches; }
  // Names come in the ANSI code page, from the command line or converted
  // from the console's.
  std::string_view leadBytes() const override { return leadBytes_; }
  std::string_view textLineEnd() const override { return "\r\n"; }
  // The zip unpacks the programs beside their documents.
  bool documentsBesideProgram() const override { return true; }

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

  // Text from a file or pipe carries no console code page: its bytes are
  // taken as a name in the ANSI code page, as they come.
  HeldName consoleInputToAnsi(std::string_view typed) override {
    const UINT from = GetConsoleCP();
    if (!isConsole(input_) || typed.empty() || from == GetACP() || from == 0) return {std::string(typed)};
    const WideText wide = toWide(from, typed, MB_ERR_INVALID_CHARS);
    // Bytes that are no text of the console's code page are no name either.
    if (wide.code != 0) return {std::string(typed), false};
    return toAnsi(wide.text);
  }
  std::string ansiToConsoleOutput(std::string_view name) override {
    if (!isConsole(output_)) return std::string(name);
    return recode(name, GetACP(), GetConsoleOutputCP());
  }
  std::string ansiToConsoleError(std::string_view text) override {
    if (!isConsole(error_)) return std::string(text);
    return recode(text, GetACP(), GetConsoleOutputCP());
  }
  // Through UTF-16 as the file system reads the name, so that no byte of a
  // two-byte character stands alone, and none is taken for a character of
  // its own code.
  std::string ansiToUtf8(std::string_view text) override { return recode(text, GetACP(), CP_UTF8); }
  std::string systemMessage(SystemCode code) override { return messageOf(code); }

  bool fileExists(const std::string& name) override {
    const WideText wide = fileSystemName(name, false);
    if (wide.code != 0 || wide.text.empty()) return false;
    const DWORD attributes = GetFileAttributesW(wide.text.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }

  OpenResult openForReading(const std::string& name) override {
    return openFile(name, GENERIC_READ, OPEN_EXISTING);
  }
  // A path comes whole in UTF-16, as the caller's program holds it.
  OpenResult openPathForReading(const std::filesystem::path& path) override {
    if (path.native().find(L'\0') != std::wstring::npos) return {-1, invalidName};
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      return {-1, code};
    }
    return {fromHandle(handle), 0};
  }
  bool isDirectory(const std::filesystem::path& path) override {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }
  // In the console's code page where the output is one, else in the ANSI
  // code page, "?" for what it lacks.
  std::string pathToConsoleOutput(const std::filesystem::path& path) override {
    if (!isConsole(output_)) return toAnsi(path.native()).text;
    BOOL usedDefault = FALSE;
    const UINT codePage = GetConsoleOutputCP();
    const bool utf8 = codePage == CP_UTF8;
    return fromWide(codePage, path.native(), utf8 ? 0 : WC_NO_BEST_FIT_CHARS, utf8 ? nullptr : "?",
                    utf8 ? nullptr : &usedDefault);
  }
  // The second of two names that reach one file would meet the first one's
  // sharing rules, once that is created.
  SystemCode writingRefusal(std::span<const std::string> names) override {
    std::vector<Destination> before;
    for (const std::string& name : names) {
      const WideText wide = fileSystemName(name, true);
      if (wide.code != 0) continue;
      if (const SystemCode held = sharingRefusal(wide.text)) return held;
      const std::optional<Destination> destination = destinationOf(wide.text);
      if (!destination) continue;
      const auto same = [&](const Destination& earlier) { return oneWrittenFile(earlier, *destination); };
      if (std::any_of(before.begin(), before.end(), same)) return sharingViolation;
      before.push_back(*destination);
    }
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
  std::vector<std::string> arguments_;
  std::vector<bool> exact_;
  std::vector<bool> pattern_;
};

}  // namespace

// Windows hands the command line over as one string, which the program
// splits by its own rules; argc and argv are the C runtime's reading of it,
// in the ANSI code page with best-fit look-alikes.
std::unique_ptr<Platform> makeNativePlatform(int, char**) { return std::make_unique<Win32Platform>(); }

// Nothing of the process is set up for a run here, so a guest's is the same.
std::unique_ptr<Platform> makeGuestPlatform() { return std::make_unique<Win32Platform>(); }

}  // namespace halvorn
