// An in-memory platform for tests: a file system of named byte strings, the
// console as strings, and any call made to fail with any system code.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace halvorn::testing {

// The calls that a failure can be aimed at.
enum class Call { WriteStandardOutput, WriteStandardError, ReadStandardInput, OpenForReading, CreateForWriting, Read, Write, Close };

// Makes the `occurrence`-th matching call (counting from 0) move `count`
// bytes and return `code`. A call matches when it is of kind `call` and, if
// `name` is not empty, concerns the file of that name.
struct InjectedFailure {
  Call call;
  int occurrence = 0;
  SystemCode code = 0;
  std::size_t count = 0;
  std::string name;
};

// One call as the fake saw it: its kind, the file it concerned (empty for
// the console) and the bytes it moved.
struct CallRecord {
  Call call;
  std::string name;
  std::size_t moved = 0;
};

// Thrown by exitProcess, which a test never expects to reach.
struct FakeExit {
  int status;
};

class FakePlatform final : public Platform {
 public:
  std::vector<std::string> commandLine() override;
  bool argumentIsExact(std::size_t index) const override { return inexactArguments.count(index) == 0; }
  bool argumentIsPattern(std::size_t index) const override { return patternArguments.count(index) != 0; }
  PatternMatches matchingFiles(const std::string& pattern) override;
  std::string_view pathSeparators() const override { return separators; }
  std::span<const std::string_view> otherHelpSwitches() const override { return extraHelpSwitches; }
  std::string_view leadBytes() const override { return leads; }
  std::string_view textLineEnd() const override { return lineEnd; }
  bool documentsBesideProgram() const override { return documentsBeside; }
  IoResult writeStandardOutput(std::string_view bytes) override;
  IoResult writeStandardError(std::string_view bytes) override;
  IoResult readStandardInput(char* buffer, std::size_t size) override;
  HeldName consoleInputToAnsi(std::string_view typed) override { return held(typed); }
  std::string ansiToConsoleOutput(std::string_view name) override { return std::string(name); }
  std::string ansiToUtf8(std::string_view text) override;
  std::string systemMessage(SystemCode code) override;
  bool fileExists(const std::string& name) override;
  OpenResult openForReading(const std::string& name) override;
  SystemCode writingRefusal(std::span<const std::string> names) override;
  OpenResult createForWriting(const std::string& name) override;
  IoResult read(FileHandle file, char* buffer, std::size_t size) override;
  IoResult write(FileHandle file, std::string_view bytes) override;
  SystemCode close(FileHandle file) override;
  [[noreturn]] void exitProcess(int status) override { throw FakeExit{status}; }

  // True while the file that the name reaches is open.
  bool isOpen(const std::string& name) const;
  // The name of the file that `name` reaches through `links`: itself when
  // it is no link.
  std::string reached(const std::string& name) const;

  std::vector<std::string> arguments;
  std::set<std::size_t> inexactArguments;  // by index in `arguments`
  std::set<std::size_t> patternArguments;  // those holding * or ? outside quotes
  // Bytes that stand for characters the code page of names lacks: a typed
  // name or a matched file name holding one is not exact, "?" in its place.
  std::string lackedBytes;
  std::string lineEnd = "\n";
  bool documentsBeside = false;
  std::map<SystemCode, std::string> systemMessages;
  std::string separators = "/";
  std::vector<std::string_view> extraHelpSwitches;  // what otherHelpSwitches() gives
  std::string leads;  // none: names are plain bytes, as on POSIX
  // The UTF-8 of characters of the code page of names, each one byte or a
  // lead byte (`leads`) with the byte after it: what ansiToUtf8 makes of
  // them. Every other character stays as it is; none, as on POSIX.
  std::map<std::string, std::string> utf8OfAnsi;
  std::string standardInput;
  std::string standardOutput;
  std::string standardError;
  std::map<std::string, std::string> files;
  std::set<std::string> directories;
  // A name that reaches the file of another name (a symbolic or hard link,
  // a junction on the way): every call on it acts on that file, which may be
  // a link in turn, or not exist yet (a dangling link, which creating the
  // name makes).
  std::map<std::string, std::string> links;
  // Names that writingRefusal cannot look at, as when the system refuses the
  // look: they are left to createForWriting.
  std::set<std::string> unlookable;
  std::size_t readBlockSize = 1 << 16;  // most bytes one read call returns
  std::vector<InjectedFailure> failures;
  std::vector<CallRecord> calls;  // every call made, in order

  // The kinds of the calls made, in order.
  std::vector<Call> callKinds() const;

 private:
  struct OpenFile {
    std::string name;
    bool reading;
    std::size_t position = 0;
    bool open = true;
  };

  // `text` as the code page of names holds it.
  HeldName held(std::string_view text) const;
  // Logs the call, and returns the injected failure for it if one is due.
  std::optional<InjectedFailure> due(Call call, const std::string& name);
  // The result of the call just logged, with the bytes it moved noted.
  IoResult moved(IoResult result);
  OpenFile* find(FileHandle file);

  std::vector<OpenFile> open_;
  std::map<std::size_t, int> seen_;  // matching calls so far, per failure
  std::size_t inputPosition_ = 0;
};

}  // namespace halvorn::testing
