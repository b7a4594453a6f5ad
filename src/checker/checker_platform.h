// The world in which the checker runs the real loader: the object file comes
// from the native platform (a file it opened, or standard input), standard
// output is kept line by line, and the output files take every write into
// nothing. The file's name and load address are given to the run itself.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace halvorn::checker {

// The bytes the loader writes to its output files, one element per file in
// the order it creates them (the image, then the procedure table): kept for
// a caller that wants them, where the checker writes them nowhere.
using KeptOutputFiles = std::vector<std::string>;

// Where the object file's bytes come from.
struct ObjectSource {
  bool standardInput = false;
  FileHandle file = -1;  // open on the native platform, unless standardInput
};

class CheckerPlatform final : public Platform {
 public:
  // `kept`, unless null, takes the output files' bytes.
  CheckerPlatform(Platform& native, ObjectSource source, KeptOutputFiles* kept = nullptr);

  std::vector<std::string> commandLine() override { return {}; }
  std::string_view pathSeparators() const override { return native_.pathSeparators(); }
  std::string_view leadBytes() const override { return native_.leadBytes(); }
  // The loader here reads no command line, so never a lone switch.
  std::span<const std::string_view> otherHelpSwitches() const override { return {}; }
  IoResult writeStandardOutput(std::string_view bytes) override;
  // The loader's failure report is not the checker's to print: the failed
  // read's code tells what happened.
  IoResult writeStandardError(std::string_view bytes) override { return {bytes.size(), 0}; }
  IoResult readStandardInput(char*, std::size_t) override { return {0, 0}; }
  HeldName consoleInputToAnsi(std::string_view typed) override { return native_.consoleInputToAnsi(typed); }
  std::string ansiToConsoleOutput(std::string_view name) override { return native_.ansiToConsoleOutput(name); }
  // The object file is open already; the output files are never made.
  bool fileExists(const std::string&) override { return true; }
  OpenResult openForReading(const std::string&) override { return {OBJECTHANDLE, 0}; }
  OpenResult createForWriting(const std::string&) override;
  IoResult read(FileHandle file, char* buffer, std::size_t size) override;
  IoResult write(FileHandle file, std::string_view bytes) override;
  SystemCode close(FileHandle) override { return 0; }
  [[noreturn]] void exitProcess(int status) override;

  // The loader's standard output, one element per line, line ends removed.
  const std::vector<std::string>& loaderOutput() const { return output_; }
  // The code of a failed read of the object file, or 0.
  SystemCode readFailure() const { return readFailure_; }
  // Has `heard` called once with the object file's first HEADSIZE bytes, as
  // soon as a read brings them and before the loader sees them; or with all
  // of a shorter file, once a read meets its end. Never where a read fails
  // first: the bytes that follow are unknown.
  void onFirstBytes(std::function<void(std::string_view)> heard) { firstBytesHeard_ = std::move(heard); }

  // Enough to tell a byte order mark and the record type after it.
  static constexpr std::size_t HEADSIZE = 5;

 private:
  static constexpr FileHandle OBJECTHANDLE = 3;
  static constexpr FileHandle OUTPUTHANDLE = 4;

  Platform& native_;
  ObjectSource source_;
  std::vector<std::string> output_;
  SystemCode readFailure_ = 0;
  std::array<char, HEADSIZE> head_{};
  std::size_t headSize_ = 0;
  std::function<void(std::string_view)> firstBytesHeard_;
  KeptOutputFiles* kept_;
};

}  // namespace halvorn::checker
