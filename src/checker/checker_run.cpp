#include "checker/checker_run.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "checker/checker_options.h"
#include "checker/html_report.h"
#include "checker/json_report.h"
#include "checker/object_check.h"
#include "checker/sarif_report.h"
#include "checker/text_report.h"
#include "platform/system_codes.h"
#include "run/failure_report.h"

namespace halvorn::checker {

namespace {

constexpr std::string_view programName = "halvornobjcheck";
constexpr std::string_view usageText =
    "Usage: halvornobjcheck [--load-address ADDRESS] [--json | --sarif | --html]\n"
    "                       [--records] [--map] [--no-warn NAME]... [--no-warnings]\n"
    "                       OBJECTFILE...\n"
    "       halvornobjcheck --lsp [--load-address ADDRESS] [--no-warn NAME]... [--no-warnings]\n";
constexpr std::string_view helpText =
    "Tells whether halvornbinloader would load each Halvorn object file, and\n"
    "reports every fault in it in one pass: its line, its exact column, why,\n"
    "and its name in brackets. \"-\" reads standard input.\n"
    "\n"
    "  --load-address ADDRESS  load at ADDRESS, in the loader's syntax ($2FA3,\n"
    "                          0x2FA3, 12195, %binary, &octal); 0..65535,\n"
    "                          default $2FA3\n"
    "  --json                  one JSON object per file, one a line\n"
    "  --sarif                 one SARIF 2.1.0 log for all files named\n"
    "  --html                  one HTML page for all files named: each file's\n"
    "                          memory map and its lines, the faults marked\n"
    "  --records               explain every record too, not only the faults\n"
    "  --map                   draw the store's layout in the text report\n"
    "  --no-warn NAME          do not give the warning NAME (repeatable)\n"
    "  --no-warnings           give no warnings at all\n"
    "  --lsp                   serve the Language Server Protocol on standard\n"
    "                          input and output, for an editor; --load-address\n"
    "                          is the address until the editor's settings name\n"
    "                          one, --no-warn and --no-warnings hold as above\n"
    "  --help                  show this help and exit\n"
    "  --version               show the version and exit\n"
    "  --                      every argument after it is a file name\n"
    "\n"
    "Nothing is written to any file. The verdict judges the file's content\n"
    "only: a file that the loader could not load because its output files\n"
    "cannot be created (in a read-only directory, say) is still said to load.\n"
    "\n"
    "Exit status: 0 when the loader would load every file named, 1 when it\n"
    "would refuse at least one, 2 on a usage error or a file that cannot be\n"
    "read.\n";

// Where to read further where the documents are files beside the program
// (the Windows zip); "*" and "?" are expanded there by the checker itself.
constexpr std::string_view besideProgram =
    "\n"
    "/? is --help. A name holding * or ? outside quotes is expanded to the\n"
    "files it matches, in sorted order. Beside the program: halvornobjcheck.txt,\n"
    "this manual; README.txt, both programs in cmd; object-format.md, the object\n"
    "file format.\n";

// `text` with every "\n" made the line end of this system's text.
std::string withLineEnds(std::string_view text, std::string_view lineEnd) {
  std::string ended;
  for (const char c : text) {
    if (c == '\n') {
      ended += lineEnd;
    } else {
      ended += c;
    }
  }
  return ended;
}

// A message for standard error, its names shown as the console shows them;
// one that cannot be written is lost.
void tell(Platform& platform, std::string_view message) {
  (void)platform.writeStandardError(withLineEnds(platform.ansiToConsoleError(message), platform.textLineEnd()));
}

// The loader's form for a number that it has no words for.
constexpr std::string_view wordless = "Unknown Run-Time error";

// Why a file operation failed: the loader's words, or where it has none, the
// system's own.
std::string systemReason(Platform& platform, SystemCode code) {
  std::string reason = errorMessageFor(errorNumberFor(code));
  if (reason.starts_with(wordless)) {
    std::string words = platform.systemMessage(code);
    if (!words.empty()) return words;
  }
  return reason;
}

// True for a write refused because nobody reads the pipe any more (as when
// piped into `head`): the reader has what it wanted, so the checker ends
// quietly, as other tools of the command line do.
bool readerHasGone(SystemCode code) { return code == brokenPipe || code == pipeBeingClosed; }

constexpr std::string_view noExactName = "its name cannot be written in the ANSI code page";

class FileChecks {
 public:
  FileChecks(Platform& platform, const CheckerOptions& options, OutputBuffer& out, Report& report)
      : platform_(platform), options_(options), out_(out), report_(report), checker_(options.silenced) {}

  // Checks every file the command line names, expanding patterns; the status.
  int checkAll() {
    for (std::size_t i = 0; i < options_.files.size(); ++i) {
      const std::string& file = options_.files[i];
      // The arguments parsed came after the program's own name.
      const std::size_t argument = options_.fileArguments[i] + 1;
      if (!platform_.argumentIsExact(argument)) {
        refuse(file, noExactName);
      } else if (platform_.argumentIsPattern(argument)) {
        checkMatches(file);
      } else {
        check(file);
      }
    }
    return status_;
  }

 private:
  void checkMatches(const std::string& pattern) {
    const PatternMatches matches = platform_.matchingFiles(pattern);
    if (matches.code != 0) return refuse(pattern, systemReason(platform_, matches.code));
    if (matches.names.empty()) return refuse(pattern, "no file matches");
    for (const HeldName& name : matches.names) {
      if (name.exact) {
        check(name.text);
      } else {
        refuse(name.text, noExactName);
      }
    }
  }

  void check(const std::string& file) {
    const CheckOutcome outcome = checker_.check(platform_, file, options_.loadAddress, report_);
    if (outcome.verdict == Verdict::unreadable) {
      refuse(file, systemReason(platform_, outcome.failure));
    } else if (outcome.verdict == Verdict::refused) {
      status_ = std::max(status_, exitSomeRefused);
    }
  }

  // A file not checked: why, on standard error.
  void refuse(const std::string& file, std::string_view why) {
    out_.flush();  // so that the message follows what was said before
    tell(platform_, std::string(programName) + ": " + file + ": " + std::string(why) + "\n");
    report_.unreadable(file, why);
    status_ = exitTrouble;
  }

  Platform& platform_;
  const CheckerOptions& options_;
  OutputBuffer& out_;
  Report& report_;
  ObjectChecker checker_;
  int status_ = exitAllLoad;
};

int checkFiles(Platform& platform, const CheckerOptions& options) {
  OutputBuffer out(platform);
  TextReport text(out, options.records, options.map, platform);
  JsonReport json(out, platform);
  SarifReport sarif(out, platform);
  // Made only when asked for: its map of the store is 256 KiB.
  std::optional<HtmlReport> html;
  if (options.html) {
    html.emplace([&out](std::string_view piece) { out.write(piece); },
                 [&platform](std::string_view name) { return platform.ansiToUtf8(name); });
  }
  Report& report = options.sarif ? static_cast<Report&>(sarif)
                   : options.json ? static_cast<Report&>(json)
                   : html         ? static_cast<Report&>(*html)
                                  : text;
  FileChecks checks(platform, options, out, report);
  try {
    const int status = checks.checkAll();
    report.finish();
    out.flush();
    return status;
  } catch (const OutputFailure& failure) {
    if (readerHasGone(failure.code)) return exitTrouble;
    tell(platform, std::string(programName) + ": standard output: " + systemReason(platform, failure.code) + "\n");
    return exitTrouble;
  }
}

}  // namespace

int runChecker(Platform& platform, LanguageServerEntry languageServer) {
  const std::vector<std::string> commandLine = platform.commandLine();
  const std::span<const std::string> arguments =
      commandLine.empty() ? std::span<const std::string>() : std::span(commandLine).subspan(1);
  const CheckerOptions options = parseCheckerOptions(arguments, platform.otherHelpSwitches());
  if (!options.usageError.empty()) {
    tell(platform, std::string(programName) + ": " + options.usageError + "\n" + std::string(usageText));
    return exitTrouble;
  }
  if (options.action == Action::serve) {
    if (languageServer != nullptr) return languageServer(platform, options);
    tell(platform, std::string(programName) + ": this build has no language server\n");
    return exitTrouble;
  }
  if (options.action != Action::check) {
    std::string text = options.action == Action::help ? std::string(usageText) + std::string(helpText)
                                                       : std::string(programName) + " " + HALVORN_VERSION + "\n";
    if (options.action == Action::help && platform.documentsBesideProgram()) text += besideProgram;
    OutputBuffer out(platform);
    try {
      out.write(withLineEnds(text, platform.textLineEnd()));
      out.flush();
    } catch (const OutputFailure&) {
      return exitTrouble;
    }
    return exitAllLoad;
  }
  return checkFiles(platform, options);
}

}  // namespace halvorn::checker
