// The operating system as the loader sees it: console, file system, process.
// One implementation per platform is linked in; tests use an in-memory fake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace halvorn {

// A Windows system error code; 0 means success. The POSIX layer translates
// errno into these so that both platforms report failures alike.
using SystemCode = std::uint32_t;

// An open file, as the platform numbers it.
using FileHandle = std::intptr_t;

// Outcome of a read or write: how many bytes moved, and the code of a failure.
struct IoResult {
  std::size_t count = 0;
  SystemCode code = 0;
};

// Outcome of opening or creating a file.
struct OpenResult {
  FileHandle handle = -1;
  SystemCode code = 0;
};

// A name in the code page that names are held in. It is not exact when the
// text it came from holds a character that the code page lacks: `text` then
// has "?" in its place (never a look-alike: a Greek omega never becomes O),
// and must not be taken as any file's name.
struct HeldName {
  std::string text;
  bool exact = true;
};

// The files that a pattern of names matches, sorted, each with the pattern's
// directory part before it; none when nothing matches. `code` tells why the
// directory could not be listed.
struct PatternMatches {
  std::vector<HeldName> names;
  SystemCode code = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The program's own name followed by its arguments; empty when the command
  // line holds nothing at all.
  virtual std::vector<std::string> commandLine() = 0;
  // False when argument `index` of commandLine() is not exact (see
  // HeldName); the program's own name (index 0) is never asked about. Names
  // are the bytes given on POSIX, so every argument is exact there.
  virtual bool argumentIsExact(std::size_t index) const {
    (void)index;
    return true;
  }
  // True when argument `index` holds "*" or "?" outside quotes, on a system
  // whose programs expand such patterns themselves (Windows); on POSIX the
  // shell has done that.
  virtual bool argumentIsPattern(std::size_t index) const {
    (void)index;
    return false;
  }
  // The files (not directories) whose names `pattern` matches in its
  // directory, "*" any run of characters, "?" any one.
  virtual PatternMatches matchingFiles(const std::string& pattern) {
    (void)pattern;
    return {};
  }

  // Characters that end a directory part of a file name ("/" on POSIX).
  virtual std::string_view pathSeparators() const = 0;
  // Arguments besides "--help" that ask for the usage on this system, where
  // no file can carry such a name ("/?" on Windows).
  virtual std::span<const std::string_view> otherHelpSwitches() const = 0;
  // Bytes that begin a two-byte character in the code page that names are
  // held in; the byte after one belongs to the same character, even if it
  // is that of a separator. None on POSIX, where names are plain bytes.
  virtual std::string_view leadBytes() const = 0;
  // The line end of text that other programs of this system read: LF on
  // POSIX, CR LF on Windows. The loader's own console lines end in CR LF
  // everywhere; the checker's lines end in this.
  virtual std::string_view textLineEnd() const { return "\n"; }
  // True where the programs' documents are files beside the program (the
  // Windows zip), not manual pages that the system finds.
  virtual bool documentsBesideProgram() const { return false; }

  // One write call to standard output; `count` may fall short of the size.
  virtual IoResult writeStandardOutput(std::string_view bytes) = 0;
  // One write call to standard error.
  virtual IoResult writeStandardError(std::string_view bytes) = 0;
  // One read call from standard input; a count of 0 means its end.
  virtual IoResult readStandardInput(char* buffer, std::size_t size) = 0;
  // A name typed at the console, taken from the console's input code page
  // into the system's ANSI code page; not exact when the ANSI code page
  // cannot hold it.
  virtual HeldName consoleInputToAnsi(std::string_view typed) = 0;
  // A name in the ANSI code page, converted for echoing on the console.
  virtual std::string ansiToConsoleOutput(std::string_view name) = 0;
  // Text in the ANSI code page, converted for standard error when that is
  // the console.
  virtual std::string ansiToConsoleError(std::string_view text) { return std::string(text); }
  // Text in the ANSI code page (a name as the file system takes it, the
  // system's words) as UTF-8, for the reports whose text is UTF-8 (JSON,
  // SARIF). On POSIX a name is the bytes given and stays as it is.
  virtual std::string ansiToUtf8(std::string_view text) { return std::string(text); }
  // The system's own words for `code`, in the ANSI code page, without a
  // final full stop or line end; empty where it has none (POSIX, whose codes
  // are translations).
  virtual std::string systemMessage(SystemCode code) {
    (void)code;
    return {};
  }

  // True when `name` denotes an existing entry that is not a directory.
  virtual bool fileExists(const std::string& name) = 0;
  // Opens an existing file for reading; while it is open, every open of the
  // same file for writing (the program's own included) is refused.
  virtual OpenResult openForReading(const std::string& name) = 0;
  // The code with which createForWriting, called for each of `names` in
  // turn, would refuse one because it reaches, by any path or link, a file
  // held open or the file of a name before it (a link to a name not yet
  // created included); 0 when it would refuse none, or when that cannot be
  // told, which leaves the refusal to createForWriting. Looks only: creates
  // and changes nothing.
  virtual SystemCode writingRefusal(std::span<const std::string> names) {
    (void)names;
    return 0;
  }
  // The file at `path`, a name as the system spells it (on Windows its
  // UTF-16 form, whole, so that a name the ANSI code page lacks is reached
  // too), for the library: opened for reading as openForReading opens a
  // name; whether it is a directory; how the console would show it.
  virtual OpenResult openPathForReading(const std::filesystem::path& path) { return openForReading(path.string()); }
  virtual bool isDirectory(const std::filesystem::path& path) {
    (void)path;
    return false;
  }
  virtual std::string pathToConsoleOutput(const std::filesystem::path& path) {
    return ansiToConsoleOutput(path.string());
  }
  // Creates a file, or empties an existing one, for reading and writing,
  // shared with others for reading only: while it is open, another open of
  // it for writing is refused.
  virtual OpenResult createForWriting(const std::string& name) = 0;
  // One read call; a count of 0 means the end of the file.
  virtual IoResult read(FileHandle file, char* buffer, std::size_t size) = 0;
  // One write call; `count` may fall short of the size.
  virtual IoResult write(FileHandle file, std::string_view bytes) = 0;
  virtual SystemCode close(FileHandle file) = 0;

  // Ends the process with `status`.
  [[noreturn]] virtual void exitProcess(int status) = 0;
};

// The platform this program was built for, set up for a run of `main`; on
// POSIX that setting-up is the whole process's (closed standard descriptors
// filled, SIGPIPE ignored).
std::unique_ptr<Platform> makeNativePlatform(int argc, char** argv);
// The same files and console for a call made inside another program: it
// changes nothing of the host's process, and has no command line.
std::unique_ptr<Platform> makeGuestPlatform();

}  // namespace halvorn
