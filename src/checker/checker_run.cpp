#include "checker/checker_run.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "checker/checker_options.h"
#include "checker/json_report.h"
#include "checker/object_check.h"
#include "checker/sarif_report.h"
#include "checker/text_report.h"
#include "run/failure_report.h"

namespace halvorn::checker {

namespace {

constexpr std::string_view PROGRAM = "halvornobjcheck";
constexpr std::string_view USAGE =
    "Usage: halvornobjcheck [--load-address ADDRESS] [--json | --sarif] [--records]\n"
    "                       [--no-warn NAME]... [--no-warnings] OBJECTFILE...\n"
    "       halvornobjcheck --lsp [--load-address ADDRESS] [--no-warn NAME]... [--no-warnings]\n";
constexpr std::string_view HELP =
    "Tells whether halvornbinloader would load each Halvorn object file, and\n"
    "reports every fault in it in one pass: its line, its exact column, why,\n"
    "and its name in brackets. \"-\" reads standard input.\n"
    "\n"
    "  --load-address ADDRESS  load at ADDRESS, in the loader's syntax ($2FA3,\n"
    "                          0x2FA3, 12195, %binary, &octal); 0..65535,\n"
    "                          default $2FA3\n"
    "  --json                  one JSON object per file, one a line\n"
    "  --sarif                 one SARIF 2.1.0 log for all files named\n"
    "  --records               explain every record too, not only the faults\n"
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

// Messages for standard error; one that cannot be written is lost.
void tell(Platform& platform, std::string_view message) { (void)platform.writeStandardError(message); }

std::string systemReason(SystemCode code) { return errorMessageFor(errorNumberFor(code)); }

int checkFiles(Platform& platform, const CheckerOptions& options) {
  OutputBuffer out(platform);
  TextReport text(out, options.records);
  JsonReport json(out);
  SarifReport sarif(out, platform.pathSeparators());
  Report& report = options.sarif ? static_cast<Report&>(sarif) : options.json ? static_cast<Report&>(json) : text;
  ObjectChecker checker(platform, options.silenced);
  int status = EXITALLLOAD;
  try {
    for (const std::string& file : options.files) {
      const CheckOutcome outcome = checker.check(file, options.loadAddress, report);
      if (outcome.verdict == Verdict::UNREADABLE) {
        out.flush();  // so that the message follows what was said of the file
        tell(platform, std::string(PROGRAM) + ": " + file + ": " + systemReason(outcome.failure) + "\n");
        if (options.sarif) sarif.unreadable(file, systemReason(outcome.failure));
        status = EXITTROUBLE;
      } else if (outcome.verdict == Verdict::REFUSED) {
        status = std::max(status, EXITSOMEREFUSED);
      }
    }
    if (options.sarif) sarif.finish();
    out.flush();
  } catch (const OutputFailure& failure) {
    tell(platform, std::string(PROGRAM) + ": standard output: " + systemReason(failure.code) + "\n");
    return EXITTROUBLE;
  }
  return status;
}

}  // namespace

int runChecker(Platform& platform, LanguageServerEntry languageServer) {
  const std::vector<std::string> commandLine = platform.commandLine();
  const std::span<const std::string> arguments =
      commandLine.empty() ? std::span<const std::string>() : std::span(commandLine).subspan(1);
  const CheckerOptions options = parseCheckerOptions(arguments);
  if (!options.usageError.empty()) {
    tell(platform, std::string(PROGRAM) + ": " + options.usageError + "\n" + std::string(USAGE));
    return EXITTROUBLE;
  }
  if (options.action == Action::SERVE) {
    if (languageServer != nullptr) return languageServer(platform, options);
    tell(platform, std::string(PROGRAM) + ": this build has no language server\n");
    return EXITTROUBLE;
  }
  if (options.action != Action::CHECK) {
    const std::string text = options.action == Action::HELP ? std::string(USAGE) + std::string(HELP)
                                                             : std::string(PROGRAM) + " " + HALVORN_VERSION + "\n";
    OutputBuffer out(platform);
    try {
      out.write(text);
      out.flush();
    } catch (const OutputFailure&) {
      return EXITTROUBLE;
    }
    return EXITALLLOAD;
  }
  return checkFiles(platform, options);
}

}  // namespace halvorn::checker
