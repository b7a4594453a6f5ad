// A world that holds nothing but one document, given as standard input:
// the checker reads an editor's text through it as it reads a pipe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace halvorn::lsp {

class DocumentPlatform final : public Platform {
 public:
  // The document that standard input gives next, from its start; it must
  // outlive the reads.
  void serve(std::string_view document) { rest_ = document; }

  std::vector<std::string> commandLine() override { return {}; }
  std::string_view pathSeparators() const override { return "/"; }
  std::span<const std::string_view> otherHelpSwitches() const override { return {}; }
  std::string_view leadBytes() const override { return {}; }
  IoResult writeStandardOutput(std::string_view bytes) override { return {bytes.size(), 0}; }
  IoResult writeStandardError(std::string_view bytes) override { return {bytes.size(), 0}; }
  IoResult readStandardInput(char* buffer, std::size_t size) override;
  HeldName consoleInputToAnsi(std::string_view typed) override { return {std::string(typed)}; }
  std::string ansiToConsoleOutput(std::string_view name) override { return std::string(name); }
  // No file but standard input exists.
  bool fileExists(const std::string&) override { return false; }
  OpenResult openForReading(const std::string&) override { return {-1, FILENOTFOUND}; }
  OpenResult createForWriting(const std::string&) override { return {-1, ACCESSDENIED}; }
  IoResult read(FileHandle, char*, std::size_t) override { return {0, INVALIDHANDLE}; }
  IoResult write(FileHandle, std::string_view) override { return {0, INVALIDHANDLE}; }
  SystemCode close(FileHandle) override { return INVALIDHANDLE; }
  // The checker never ends the process.
  [[noreturn]] void exitProcess(int status) override;

 private:
  static constexpr SystemCode FILENOTFOUND = 2;
  static constexpr SystemCode ACCESSDENIED = 5;
  static constexpr SystemCode INVALIDHANDLE = 6;

  std::string_view rest_;
};

}  // namespace halvorn::lsp
