// Cases only Windows has: the command line arrives as one string that the
// loader splits itself, files are shared by open modes, names carry drive
// letters and both slashes, and names are held in the ANSI code page.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/windows_api.h"
#include "process_runner.h"
#include "record_builders.h"
#include "reported_message.h"
#include "scratch_directory.h"

namespace halvorn::testing {
namespace {

const std::string LOADED = line("Program MAINPROG Loaded ");

ProcessResult runWithTail(const std::filesystem::path& directory, const std::string& tail) {
  ProcessOptions options;
  options.commandTail = tail;
  return runLoader(directory, {}, options);
}

// Holds a file open the way another program would, for as long as it lives.
class OtherProgramsOpen {
 public:
  OtherProgramsOpen(const std::filesystem::path& file, DWORD access, DWORD share)
      : handle_(CreateFileW(file.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~OtherProgramsOpen() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  OtherProgramsOpen(const OtherProgramsOpen&) = delete;
  OtherProgramsOpen& operator=(const OtherProgramsOpen&) = delete;

  bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

class WindowsCommandLine : public ScratchDirectoryTest {};

TEST_F(WindowsCommandLine, SplitsByTheLoaderRules) {
  writeFile("prog.obj", EXAMPLE);
  writeFile("my prog.obj", EXAMPLE);
  std::filesystem::create_directory(directory() / "sub");
  writeFile("sub/prog.obj", EXAMPLE);
  struct Case {
    const char* tail;
    const char* name;     // the object file name the loader took
    const char* address;  // the load address it took
  };
  const Case cases[] = {
      {"prog.obj\t \t4096", "prog.obj", "1000"},
      {"   prog.obj   $1000   ", "prog.obj", "1000"},
      {"prog.obj\x01\x1F" "4096", "prog.obj", "1000"},
      {"pr\"og.o\"bj", "prog.obj", "2FA3"},
      {"\"my prog.obj\"", "my prog.obj", "2FA3"},
      {"my\" \"prog.obj 4096", "my prog.obj", "1000"},
      {"\"\"prog.obj", "prog.obj", "2FA3"},
      // Adjacent quotes inside quotes leave the quoted state on.
      {"prog.obj \"$10\"\"00\"", "prog.obj", "1000"},
      // "" is an empty argument that counts: three arguments, the default.
      {"prog.obj \"\" $1000", "prog.obj", "2FA3"},
      {"prog.obj $1000 \"\"", "prog.obj", "2FA3"},
      // A quote left open runs to the end of the line, blanks included.
      {"\"my prog.obj", "my prog.obj", "2FA3"},
      {"prog.obj \"4096", "prog.obj", "1000"},
      {"prog.obj \"4096 ", "prog.obj", "2FA3"},
      // A backslash escapes nothing, not even a quote after it.
      {"\"sub\\\"prog.obj", "sub\\prog.obj", "2FA3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    const ProcessResult result = runWithTail(directory(), c.tail);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, BANNER + LOADED + createdFor(c.name, c.address));
    EXPECT_EQ(result.error, "");
  }
  EXPECT_EQ(readFile("my prog.bin"), EXAMPLE_IMAGE);
  EXPECT_EQ(readFile("sub/prog.bin"), EXAMPLE_IMAGE);
}

TEST_F(WindowsCommandLine, TakesSlashQuestionMarkForHelp) {
  const std::string usage = BANNER + line("Usage: halvornbinloader [OBJECTFILE [LOADADDRESS]]");
  for (const char* tail : {"/?", "\"/?\""}) {
    SCOPED_TRACE(tail);
    const ProcessResult result = runWithTail(directory(), tail);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output.substr(0, usage.size()), usage);
  }
  // With a load address it is a name, and no file can carry it.
  EXPECT_EQ(runWithTail(directory(), "/? 4096").output, BANNER + line("No such file"));
  EXPECT_TRUE(std::filesystem::is_empty(directory()));
}

class WindowsFiles : public ScratchDirectoryTest {};

TEST_F(WindowsFiles, SharesTheObjectFileForReadingOnly) {
  writeFile("prog.obj", EXAMPLE);
  struct Case {
    const char* held;  // the file another program holds open
    DWORD access;
    DWORD share;
    int status;
    const char* message;  // of the failure report, when the run fails
  };
  const Case cases[] = {
      {"prog.obj", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 217, "Access denied"},
      {"prog.obj", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 217, "Access denied"},
      // Others may read the object file meanwhile, if they let it be read.
      {"prog.obj", GENERIC_READ, FILE_SHARE_READ, 0, ""},
      {"prog.obj", GENERIC_READ, 0, 217, "Access denied"},
      // An output file that another program reads without sharing writes.
      {"prog.bin", GENERIC_READ, FILE_SHARE_READ, 217, "Access denied"},
      {"prog.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0, ""},
      {"prog.proc", GENERIC_READ, FILE_SHARE_READ, 217, "Access denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.held) + " access " + std::to_string(c.access) + " share " +
                 std::to_string(c.share));
    writeFile("prog.bin", "old");
    const OtherProgramsOpen other(directory() / c.held, c.access, c.share);
    ASSERT_TRUE(other.isOpen());
    const ProcessResult result = runLoader(directory(), {"prog.obj"});
    EXPECT_EQ(result.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(result.output, BANNER + LOADED + createdFor("prog.obj", "2FA3"));
      EXPECT_EQ(result.error, "");
    } else {
      EXPECT_EQ(result.output, BANNER);
      EXPECT_EQ(reportedMessage(result.error), c.message);
      // Refused before either output file is created.
      EXPECT_EQ(readFile("prog.bin"), "old");
    }
  }
  EXPECT_EQ(readFile("prog.obj"), EXAMPLE);
}

TEST_F(WindowsFiles, RefusesTheObjectFileByAnotherSpelling) {
  // Names differing in case only are one file.
  writeFile("PROG.BIN", EXAMPLE);
  const ProcessResult result = runLoader(directory(), {"PROG.BIN"});
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(reportedMessage(result.error), "Access denied");
  EXPECT_EQ(readFile("PROG.BIN"), EXAMPLE);
}

// True when `path` is a link, a junction or another reparse point.
bool isReparsePoint(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// One entry of a set-up of names and links, made in turn.
struct LinkEntry {
  enum { File, Directory, HardLink, SymbolicLink, Junction } kind;
  const wchar_t* name;
  const wchar_t* content = L"";  // a file's bytes, or what a link names
};

// A junction at `path` to the directory `target`, as mklink /J makes one.
bool makeJunction(const std::filesystem::path& path, const std::filesystem::path& target) {
  if (!CreateDirectoryW(path.c_str(), nullptr)) return false;
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  // The mount point's reparse data: its head, then the target as the system
  // names it and as it is shown, each ended by a NUL.
  std::filesystem::path full = std::filesystem::absolute(target).lexically_normal();
  if (!full.has_filename()) full = full.parent_path();
  const std::wstring names = L"\\??\\" + full.wstring() + L'\0' + L'\0';
  const WORD substituteBytes = static_cast<WORD>((names.size() - 2) * sizeof(wchar_t));
  std::vector<char> data(16 + names.size() * sizeof(wchar_t));
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  // The data's length, a reserved word, then the offset and length of each name.
  const WORD fields[] = {static_cast<WORD>(data.size() - 8), 0, 0, substituteBytes,
                         static_cast<WORD>(substituteBytes + sizeof(wchar_t)), 0};
  std::memcpy(data.data(), &tag, sizeof tag);
  std::memcpy(data.data() + 4, fields, sizeof fields);
  std::memcpy(data.data() + 16, names.data(), names.size() * sizeof(wchar_t));
  DWORD returned = 0;
  const BOOL made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, data.data(), static_cast<DWORD>(data.size()),
                                    nullptr, 0, &returned, nullptr);
  CloseHandle(handle);
  return made && isReparsePoint(path);
}

// Makes `entries` in `directory`; false when the system made a link in
// name only (Wine answers CreateSymbolicLinkW and makes nothing).
bool makeEntries(const std::filesystem::path& directory, const std::vector<LinkEntry>& entries) {
  for (const LinkEntry& entry : entries) {
    const std::filesystem::path path = directory / entry.name;
    switch (entry.kind) {
      case LinkEntry::File:
        std::ofstream(path, std::ios::binary) << std::filesystem::path(entry.content).string();
        break;
      case LinkEntry::Directory: std::filesystem::create_directory(path); break;
      case LinkEntry::HardLink: std::filesystem::create_hard_link(directory / entry.content, path); break;
      case LinkEntry::SymbolicLink:
        CreateSymbolicLinkW(path.c_str(), entry.content, SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
        if (!isReparsePoint(path)) return false;
        break;
      case LinkEntry::Junction:
        if (!makeJunction(path, directory / entry.content)) return false;
        break;
    }
  }
  return true;
}

// What the directory holds at its top: each entry's bytes, or "(link)" or
// "(directory)", by name.
std::map<std::wstring, std::string> contentsOf(const std::filesystem::path& directory) {
  std::map<std::wstring, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::string& content = contents[entry.path().filename().wstring()];
    if (isReparsePoint(entry.path())) {
      content = "(link)";
    } else if (std::filesystem::is_directory(entry.path())) {
      content = "(directory)";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      content.assign(std::istreambuf_iterator<char>(in), {});
    }
  }
  return contents;
}

// Runs the loader on prog.obj in a fresh directory set up with `entries`:
// refused before either output file is created, every entry left as it
// was, or loaded, the image and the table in the files named.
struct OutputLinkCase {
  const char* what;
  std::vector<LinkEntry> entries;
  bool refused = true;
  const char* image = "prog.bin";
  const char* table = "prog.proc";
};

class WindowsOutputLinks : public ScratchDirectoryTest {
 protected:
  void run(const OutputLinkCase& c) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(directory());
    std::filesystem::create_directories(directory());
    writeFile("prog.obj", EXAMPLE);
    ASSERT_TRUE(makeEntries(directory(), c.entries));
    const std::map<std::wstring, std::string> before = contentsOf(directory());
    const ProcessResult result = runLoader(directory(), {"prog.obj"});
    if (!c.refused) {
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.output, BANNER + LOADED + createdFor("prog.obj", "2FA3"));
      EXPECT_EQ(readFile(c.image), EXAMPLE_IMAGE);
      EXPECT_EQ(readFile(c.table), procTable({{0, 0x2FA3}}));
      return;
    }
    EXPECT_EQ(result.status, 217);
    EXPECT_EQ(result.output, BANNER);
    EXPECT_EQ(reportedMessage(result.error), "Access denied");
    EXPECT_EQ(contentsOf(directory()), before);
  }
};

TEST_F(WindowsOutputLinks, TwoOutputNamesThatAreHardLinksOfOneFile) {
  const OutputLinkCase cases[] = {
      {"the table a hard link of the image",
       {{LinkEntry::File, L"prog.bin", L"earlier image"}, {LinkEntry::HardLink, L"prog.proc", L"prog.bin"}}},
      // The table's name is that file's in another case.
      {"a hard link in another case",
       {{LinkEntry::File, L"prog.bin", L"earlier image"}, {LinkEntry::HardLink, L"PROG.PROC", L"prog.bin"}}},
      {"both hard links of a third file",
       {{LinkEntry::File, L"c", L"earlier"},
        {LinkEntry::HardLink, L"prog.bin", L"c"},
        {LinkEntry::HardLink, L"prog.proc", L"c"}}},
      {"a hard link of another file",
       {{LinkEntry::File, L"c", L"earlier"}, {LinkEntry::HardLink, L"prog.proc", L"c"}},
       false,
       "prog.bin",
       "c"},
  };
  for (const OutputLinkCase& c : cases) run(c);
}

TEST_F(WindowsOutputLinks, TwoOutputNamesThatReachOneFileByLinks) {
  if (!makeEntries(directory(), {{LinkEntry::SymbolicLink, L"probe", L"prog.bin"}})) {
    GTEST_SKIP() << "this system makes no symbolic links (Wine answers that it made one)";
  }
  const OutputLinkCase cases[] = {
      {"the table a symbolic link to the image",
       {{LinkEntry::File, L"prog.bin", L"earlier image"}, {LinkEntry::SymbolicLink, L"prog.proc", L"prog.bin"}}},
      {"the table a link to the image not made yet", {{LinkEntry::SymbolicLink, L"prog.proc", L"prog.bin"}}},
      {"the image a link to the table not made yet", {{LinkEntry::SymbolicLink, L"prog.bin", L"prog.proc"}}},
      {"a link to the image's name in another case", {{LinkEntry::SymbolicLink, L"prog.proc", L"PROG.BIN"}}},
      {"a chain of links",
       {{LinkEntry::SymbolicLink, L"prog.proc", L"a"}, {LinkEntry::SymbolicLink, L"a", L"prog.bin"}}},
      {"a link by way of ..",
       {{LinkEntry::Directory, L"sub"}, {LinkEntry::SymbolicLink, L"prog.proc", L"sub\\..\\prog.bin"}}},
      {"a link by way of a junction",
       {{LinkEntry::Junction, L"here", L"."}, {LinkEntry::SymbolicLink, L"prog.proc", L"here\\prog.bin"}}},
      {"links to two names",
       {{LinkEntry::SymbolicLink, L"prog.bin", L"x.bin"}, {LinkEntry::SymbolicLink, L"prog.proc", L"x.proc"}},
       false,
       "x.bin",
       "x.proc"},
  };
  for (const OutputLinkCase& c : cases) run(c);
}

TEST_F(WindowsFiles, NamesOutputFilesInTheObjectFilesDirectory) {
  std::filesystem::create_directories(directory() / "sub.dir" / "deeper.d");
  writeFile("sub.dir/prog.obj", EXAMPLE);
  writeFile("sub.dir/deeper.d/prog.obj", EXAMPLE);
  const std::string drive = directory().root_name().string();
  const std::string absolute = directory().string();
  struct Case {
    std::string name;
    const char* outputs;  // where the output files must appear, without ending
  };
  const Case cases[] = {
      {"sub.dir\\prog.obj", "sub.dir/prog"},
      {"sub.dir/prog.obj", "sub.dir/prog"},
      {"sub.dir/deeper.d\\prog.obj", "sub.dir/deeper.d/prog"},
      {"sub.dir\\deeper.d/prog.obj", "sub.dir/deeper.d/prog"},
      {".\\sub.dir\\prog.obj", "sub.dir/prog"},
      // Relative to the current directory of the drive.
      {drive + "sub.dir\\prog.obj", "sub.dir/prog"},
      {absolute + "\\sub.dir\\prog.obj", "sub.dir/prog"},
      {absolute + "/sub.dir/deeper.d/prog.obj", "sub.dir/deeper.d/prog"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string image = std::string(c.outputs) + ".bin";
    const std::string table = std::string(c.outputs) + ".proc";
    std::filesystem::remove(directory() / image);
    std::filesystem::remove(directory() / table);
    const ProcessResult result = runLoader(directory(), {c.name});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, BANNER + LOADED + createdFor(c.name, "2FA3"));
    EXPECT_EQ(readFile(image), EXAMPLE_IMAGE);
    EXPECT_EQ(readFile(table), procTable({{0, 0x2FA3}}));
  }
  // Nothing was named after a directory part.
  EXPECT_FALSE(exists("sub.bin"));
  EXPECT_FALSE(exists("sub.dir/deeper.bin"));
  EXPECT_FALSE(exists(".bin"));
}

TEST_F(WindowsFiles, FailuresOfTheSystem) {
  writeFile("prog.obj", EXAMPLE);
  ProcessOptions closedPipe;
  closedPipe.outputToClosedPipe = true;
  ProcessResult result = runLoader(directory(), {"prog.obj"}, closedPipe);
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(reportedMessage(result.error), "Disk Full");

  std::filesystem::create_directory(directory() / "prog.proc");
  result = runLoader(directory(), {"prog.obj"});
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(reportedMessage(result.error), "Access denied");
  EXPECT_EQ(readFile("prog.bin"), "");
}

class WindowsCodePage : public ScratchDirectoryTest {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    wchar_t wide = 0;
    if (MultiByteToWideChar(CP_ACP, 0, "\xE9", 1, &wide, 1) != 1 || wide != L'\u00E9') {
      GTEST_SKIP() << "the ANSI code page " << GetACP() << " has no e acute at $E9";
    }
  }
};

TEST_F(WindowsCodePage, EchoesANameInTheAnsiCodePage) {
  const std::filesystem::path object = directory() / L"caf\u00E9.obj";
  std::ofstream(object, std::ios::binary) << EXAMPLE;
  const std::string name = "caf\xE9.obj";

  ProcessResult result = runLoader(directory(), {name});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, BANNER + LOADED + createdFor(name, "2FA3"));
  EXPECT_TRUE(std::filesystem::exists(directory() / L"caf\u00E9.bin"));
  EXPECT_TRUE(std::filesystem::exists(directory() / L"caf\u00E9.proc"));

  // Typed into a file rather than a console, the name is taken as it comes.
  std::filesystem::remove(directory() / L"caf\u00E9.bin");
  result = runLoader(directory(), {}, {name + "\r\n"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, BANNER + "Filename to load> " + LOADED + createdFor(name, "2FA3"));
  EXPECT_TRUE(std::filesystem::exists(directory() / L"caf\u00E9.bin"));
}

// Names typed in a Unicode program (a shell, Explorer) that the ANSI code
// page cannot hold: the system's best-fit mapping would make the Greek
// omega of "\u03A9mega.obj" an O and so name "Omega.obj", another file.
// A high surrogate with no low one after it: no character at all.
const std::wstring UNPAIRED(1, static_cast<wchar_t>(0xD800));

class WindowsBestFit : public ScratchDirectoryTest {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    BOOL usedDefault = FALSE;
    char ansi[4];
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, L"\u03A9", 1, ansi, sizeof ansi, nullptr,
                                           GetACP() == CP_UTF8 ? nullptr : &usedDefault);
    if (GetACP() == CP_UTF8 || (length > 0 && !usedDefault)) {
      GTEST_SKIP() << "the ANSI code page " << GetACP() << " holds an omega";
    }
    std::ofstream(directory() / L"\u03A9mega.obj", std::ios::binary) << EXAMPLE;
    writeFile("Omega.obj", EXAMPLE);
    writeFile("prog.obj", EXAMPLE);
  }

  ProcessResult runWide(const std::wstring& tail, const std::optional<std::string>& program = std::nullopt) {
    ProcessOptions options;
    options.wideCommandTail = tail;
    options.program = program;
    return runLoader(directory(), {}, options);
  }

  // The files the directory holds, by their UTF-16 names.
  std::set<std::wstring> files() const {
    std::set<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory())) {
      names.insert(entry.path().filename().wstring());
    }
    return names;
  }
};

TEST_F(WindowsBestFit, TheLoaderLoadsNoLookAlike) {
  const std::set<std::wstring> before = files();
  struct Case {
    std::wstring tail;
    const char* why;
  };
  const Case cases[] = {
      {L"\u03A9mega.obj", "an omega is no O"},
      {L"\"\u03A9mega.obj\" 4096", "with an address"},
      {UNPAIRED + L"mega.obj", "an unpaired surrogate"},
      {L"/\u03A9", "no /? once its omega is lost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const ProcessResult result = runWide(c.tail);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, BANNER + line("No such file"));
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(files(), before) << "nothing created";
  }
  // The look-alike itself, typed as it is, still loads.
  const ProcessResult result = runWide(L"Omega.obj");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, BANNER + LOADED + createdFor("Omega.obj", "2FA3"));
}

TEST_F(WindowsBestFit, AnAddressOfLookAlikeDigitsIsNoNumber) {
  // Full-width digits, which best fit would make 1000.
  const ProcessResult result = runWide(L"prog.obj \uFF11\uFF10\uFF10\uFF10");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, BANNER + LOADED + createdFor("prog.obj", "2FA3"));
}

TEST_F(WindowsBestFit, TheCheckerNamesTheFileAndGoesOn) {
  const std::set<std::wstring> before = files();
  const ProcessResult result = runWide(L"\u03A9mega.obj Omega.obj " + UNPAIRED + L".obj", HALVORN_CHECKER_PATH);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.error,
            "halvornobjcheck: ?mega.obj: its name cannot be written in the ANSI code page\r\n"
            "halvornobjcheck: ?.obj: its name cannot be written in the ANSI code page\r\n");
  EXPECT_EQ(result.output, "Omega.obj: loads: image $2FA3..$2FA6 (4 bytes), 1 procedure entry\r\n");
  EXPECT_EQ(files(), before);
}

// The checker as a console program of cmd: CR LF, "/?", patterns it
// expands itself, and words for every system code.
class WindowsChecker : public ScratchDirectoryTest {
 protected:
  ProcessResult check(const std::string& tail) {
    ProcessOptions options;
    options.program = HALVORN_CHECKER_PATH;
    options.commandTail = tail;
    return runLoader(directory(), {}, options);
  }
};

std::string loads(const std::string& name) {
  return name + ": loads: image $2FA3..$2FA6 (4 bytes), 1 procedure entry\r\n";
}

TEST_F(WindowsChecker, TakesSlashQuestionMarkForHelpInCrLfLines) {
  const ProcessResult result = check("/?");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(
      result.output.starts_with("Usage: halvornobjcheck [--load-address ADDRESS] [--json | --sarif | --html]\r\n"))
      << result.output;
  EXPECT_NE(result.output.find("Beside the program: halvornobjcheck.txt,\r\n"), std::string::npos) << result.output;
  std::size_t lineFeeds = 0;
  for (std::size_t at = result.output.find('\n'); at != std::string::npos; at = result.output.find('\n', at + 1)) {
    ++lineFeeds;
    EXPECT_EQ(result.output[at - 1], '\r') << "at " << at;
  }
  EXPECT_GT(lineFeeds, 10u);
}

// The system's own words for `code`, as the checker is to give them.
std::string systemWords(DWORD code) {
  char words[512] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, words,
                                sizeof words, nullptr);
  while (length > 0 && (words[length - 1] == '\r' || words[length - 1] == '\n' || words[length - 1] == ' ' ||
                        words[length - 1] == '.')) {
    --length;
  }
  return std::string(words, length);
}

TEST_F(WindowsChecker, ExpandsUnquotedPatternsInSortedOrder) {
  for (const char* name : {"b.obj", "A.obj", "c.OBJ", "prog.obj", "sub/x.obj"}) {
    std::filesystem::create_directories((directory() / name).parent_path());
    writeFile(name, EXAMPLE);
  }
  writeFile("notes.txt", "");
  std::filesystem::create_directories(directory() / "dir.obj");
  std::filesystem::create_directories(directory() / "sub" / "inner");
  struct Case {
    const char* tail;
    std::string output;
    std::string error;  // none: status 0, else 2
  };
  const Case cases[] = {
      // Letters of either case sort alike; the directory dir.obj is no file.
      {"*.obj", loads("A.obj") + loads("b.obj") + loads("c.OBJ") + loads("prog.obj"), ""},
      {"pr?g.obj", loads("prog.obj"), ""},
      // The directory part as it was written, either slash.
      {"sub\\*.obj sub/?.obj", loads("sub\\x.obj") + loads("sub/x.obj"), ""},
      {"dir* sub\\in*", "",
       "halvornobjcheck: dir*: no file matches\r\nhalvornobjcheck: sub\\in*: no file matches\r\n"},
      {"none*.obj nowhere\\*.obj prog.obj", loads("prog.obj"),
       "halvornobjcheck: none*.obj: no file matches\r\nhalvornobjcheck: nowhere\\*.obj: no file matches\r\n"},
      // In quotes a pattern is a name, which no file can carry: the
      // system's words, where the loader's table has none.
      {"\"pr?g.obj\"", "", "halvornobjcheck: pr?g.obj: " + systemWords(ERROR_INVALID_NAME) + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    const ProcessResult result = check(c.tail);
    EXPECT_EQ(result.status, c.error.empty() ? 0 : 2);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.error, c.error);
  }
  EXPECT_NE(systemWords(ERROR_INVALID_NAME), "");
}

TEST_F(WindowsChecker, ExpandsAPatternOfHundredsOfFiles) {
  std::filesystem::create_directory(directory() / "many");
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    const std::string number = std::to_string(1000 + i).substr(1);
    writeFile("many/f" + number + ".obj", EXAMPLE);
    expected += loads("many\\f" + number + ".obj");
  }
  const ProcessResult result = check("many\\*.obj");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, expected);
  EXPECT_EQ(result.error, "");
}

}  // namespace
}  // namespace halvorn::testing
