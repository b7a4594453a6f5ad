// Runs the built loader as a process, the way a user's shell or build
// script does, and collects what it left behind.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvorn::testing {

struct ProcessResult {
  int status = -1;     // exit status; 128 + the signal number if a signal ended it
  bool overran = false;  // killed at `ProcessOptions::deadlineSeconds`, its output not read
  std::string output;  // standard output, unless sent elsewhere
  std::string error;   // standard error
};

struct ProcessOptions {
  std::string input;                       // all of standard input
  std::optional<std::string> outputFile;   // standard output to this file, not captured
  bool outputToClosedPipe = false;         // standard output a pipe nobody reads
  // Windows only, where the loader splits its command line itself: the text
  // after the program's name and one blank, passed as it stands in place of
  // `arguments`.
  std::optional<std::string> commandTail;
  // Windows only: the same in UTF-16, as a Unicode program such as a shell
  // or Explorer passes it, with characters that the ANSI code page lacks.
  std::optional<std::wstring> wideCommandTail;
  // POSIX only: standard descriptors (0, 1, 2) closed in the program, as a
  // shell's <&- and 2>&- close them.
  std::vector<int> closedDescriptors;
  // Another program than the loader, for example the object file checker.
  std::optional<std::string> program;
  // POSIX only: standard input a pipe, `input` written into it and the pipe
  // then closed, or held open until the program ends when `inputStaysOpen`,
  // as an editor holds its language server's; the program is killed
  // `deadlineSeconds` after the input is written.
  bool inputThroughPipe = false;
  bool inputStaysOpen = false;
  int deadlineSeconds = 60;
};

// `text` with each "\n" made the line end of text on this system, as the
// checker ends its text lines: LF on POSIX, CR LF on Windows.
std::string textLines(std::string_view text);

// Runs the loader (or `options.program`) in `directory` with `arguments`
// after its own name.
ProcessResult runLoader(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
                        const ProcessOptions& options = {});

}  // namespace halvorn::testing
