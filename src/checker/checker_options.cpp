#include "checker/checker_options.h"

#include <string_view>

#include "run/load_address.h"
#include "state/loader_state.h"

namespace halvorn::checker {

namespace {

constexpr std::string_view ADDRESSOPTION = "--load-address";

// Sets the load address from `text`, which a diagnostic tool takes only
// when the loader would take it as written.
void setLoadAddress(CheckerOptions& options, const std::string& text) {
  const std::optional<std::int32_t> address = parseLoadAddress(text);
  if (!address) {
    options.usageError = "'" + text + "' is not a load address";
  } else if (*address < 0 || *address > MAXSTORE) {
    options.usageError = "load address '" + text + "' is outside 0..65535";
  } else {
    options.loadAddress = *address;
  }
}

}  // namespace

CheckerOptions parseCheckerOptions(std::span<const std::string> arguments) {
  CheckerOptions options;
  options.loadAddress = DEFAULTKIM;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size() && options.usageError.empty(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
      options.files.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "--version") {
      if (options.action == Action::CHECK) options.action = argument == "--help" ? Action::HELP : Action::VERSION;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == ADDRESSOPTION) {
      if (i + 1 == arguments.size()) {
        options.usageError = "option '--load-address' needs an address";
      } else {
        setLoadAddress(options, arguments[++i]);
      }
    } else if (argument.starts_with(ADDRESSOPTION) && argument[ADDRESSOPTION.size()] == '=') {
      setLoadAddress(options, argument.substr(ADDRESSOPTION.size() + 1));
    } else {
      options.usageError = "unknown option '" + argument + "'";
    }
  }
  if (options.usageError.empty() && options.action == Action::CHECK && options.files.empty()) {
    options.usageError = "no object file named";
  }
  return options;
}

}  // namespace halvorn::checker
