// The world in which the checker reads an object file held in memory (the
// library's bytes, an editor's document): every name, and standard input,
// reads those bytes; nothing else of the system is touched, and the end of
// a run is never the process's.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace halvorn::checker {

class MemoryPlatform final : public Platform {
 public:
  explicit MemoryPlatform(std::string_view object = {}) : object_(object) {}
  // The object that reads give next, from its start; it must outlive them.
  void serve(std::string_view object) { object_ = object; }

  std::vector<std::string> commandLine() override { return {}; }
  std::string_view pathSeparators() const override { return "/"; }
  std::span<const std::string_view> otherHelpSwitches() const override { return {}; }
  std::string_view leadBytes() const override { return {}; }
  // The checker keeps the loader's console lines itself and prints none.
  IoResult writeStandardOutput(std::string_view bytes) override { return {bytes.size(), 0}; }
  IoResult writeStandardError(std::string_view bytes) override { return {bytes.size(), 0}; }
  IoResult readStandardInput(char* buffer, std::size_t size) override { return take(buffer, size); }
  // Names are bytes, printed as they were given.
  HeldName consoleInputToAnsi(std::string_view typed) override { return {std::string(typed)}; }
  std::string ansiToConsoleOutput(std::string_view name) override { return std::string(name); }
  bool fileExists(const std::string&) override { return true; }
  OpenResult openForReading(const std::string&) override { return {OBJECTHANDLE, 0}; }
  OpenResult createForWriting(const std::string&) override { return {OUTPUTHANDLE, 0}; }
  IoResult read(FileHandle, char* buffer, std::size_t size) override { return take(buffer, size); }
  IoResult write(FileHandle, std::string_view bytes) override { return {bytes.size(), 0}; }
  SystemCode close(FileHandle) override { return 0; }
  // Ends the run, not the host: the loader's state turns this into its status.
  [[noreturn]] void exitProcess(int status) override;

 private:
  static constexpr FileHandle OBJECTHANDLE = 3;
  static constexpr FileHandle OUTPUTHANDLE = 4;

  // The next bytes of the object, up to `size`.
  IoResult take(char* buffer, std::size_t size);

  std::string_view object_;
};

}  // namespace halvorn::checker
