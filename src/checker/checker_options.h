// The checker's command line:
//   halvornobjcheck [--load-address ADDRESS] [--json | --sarif | --html] [--records] [--map]
//                   [--no-warn NAME]... [--no-warnings] OBJECTFILE...
//   halvornobjcheck --lsp [--load-address ADDRESS] [--no-warn NAME]... [--no-warnings]
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "checker/silenced.h"

namespace halvorn::checker {

// serve: the language server on standard input and output (--lsp).
enum class Action : std::uint8_t { check, help, version, serve };

struct CheckerOptions {
  Action action = Action::check;
  std::int32_t loadAddress = 0;  // the loader's default unless the command line names one; for
                                 // the server, the address until the editor's settings name one
  bool json = false;
  bool sarif = false;    // one SARIF log for all files named
  bool html = false;     // one HTML page for all files named
  bool records = false;  // the text report explains every record, not only the diagnostics
  bool map = false;      // the text report draws the store's layout
  Silenced silenced;     // the warnings not to give, in the reports and the server alike
  std::vector<std::string> files;
  std::vector<std::size_t> fileArguments;  // for each of `files`, its place among the arguments
  // Not empty when the command line is refused: why.
  std::string usageError;
};

// The options of `arguments`, the program's own name not included.
// `otherHelpSwitches` ask for the help as --help does ("/?" on Windows).
CheckerOptions parseCheckerOptions(std::span<const std::string> arguments,
                                   std::span<const std::string_view> otherHelpSwitches = {});

}  // namespace halvorn::checker
