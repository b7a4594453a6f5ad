#include "checker/checker_options.h"

#include <algorithm>
#include <string_view>

#include "format/loader_limits.h"
#include "loader/load_address.h"

namespace halvorn::checker {

namespace {

constexpr std::string_view addressOption = "--load-address";

// Sets the load address from `text`, which a diagnostic tool takes only
// when the loader would take it as written.
void setLoadAddress(CheckerOptions& options, const std::string& text) {
  const std::optional<std::int32_t> address = parseLoadAddress(text);
  if (!address) {
    options.usageError = "'" + text + "' is not a load address";
  } else if (!inStore(*address)) {
    options.usageError = "load address '" + text + "' is outside 0..65535";
  } else {
    options.loadAddress = *address;
  }
}

constexpr std::string_view noWarnOption = "--no-warn";

// Silences the warning `name`; only a warning this version knows can be.
void silence(CheckerOptions& options, const std::string& name) {
  const std::optional<DiagnosticCode> code = codeNamed(name);
  if (!code) {
    options.usageError = "'" + name + "' names no warning";
  } else if (severityOf(*code) != Severity::warning) {
    options.usageError = "'" + name + "' is no warning: only warnings can be silenced";
  } else {
    options.silenced.set(static_cast<std::size_t>(*code));
  }
}

void silenceAllWarnings(CheckerOptions& options) {
  for (const diagnostics::DiagnosticRow& row : diagnostics::diagnosticTable) {
    if (row.severity == Severity::warning) options.silenced.set(static_cast<std::size_t>(row.code));
  }
}

// Why the options named cannot go together, or empty when they can.
std::string conflict(const CheckerOptions& options) {
  if (options.action == Action::serve) {
    if (!options.files.empty()) return "--lsp takes no object file: the editor sends the documents";
    if (options.json || options.sarif || options.records) {
      return "--lsp answers in the protocol: it takes no --json, --sarif or --records";
    }
    if (options.html || options.map) return "--lsp answers in the protocol: it takes no --html or --map";
  }
  if (options.json && options.sarif) return "--json and --sarif are two reports: name one";
  if (options.html && (options.json || options.sarif)) {
    return options.json ? "--html and --json are two reports: name one"
                        : "--html and --sarif are two reports: name one";
  }
  if (options.sarif && options.records) return "--records explains records in the text report, not in SARIF";
  if (options.html && options.records) {
    return "--records explains records in the text report; the HTML page shows every line";
  }
  if (options.map && (options.json || options.sarif || options.html)) {
    return "--map draws the store in the text report; the HTML page has a map of its own";
  }
  return {};
}

}  // namespace

CheckerOptions parseCheckerOptions(std::span<const std::string> arguments,
                                   std::span<const std::string_view> otherHelpSwitches) {
  CheckerOptions options;
  options.loadAddress = DEFAULTKIM;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size() && options.usageError.empty(); ++i) {
    const std::string& argument = arguments[i];
    const bool otherHelp =
        std::find(otherHelpSwitches.begin(), otherHelpSwitches.end(), argument) != otherHelpSwitches.end();
    if (!optionsEnded && otherHelp) {
      if (options.action == Action::check) options.action = Action::help;
    } else if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
      options.files.push_back(argument);
      options.fileArguments.push_back(i);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "--version") {
      if (options.action == Action::check || options.action == Action::serve) {
        options.action = argument == "--help" ? Action::help : Action::version;
      }
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--sarif") {
      options.sarif = true;
    } else if (argument == "--html") {
      options.html = true;
    } else if (argument == "--map") {
      options.map = true;
    } else if (argument == "--lsp") {
      if (options.action == Action::check) options.action = Action::serve;
    } else if (argument == "--records") {
      options.records = true;
    } else if (argument == "--no-warnings") {
      silenceAllWarnings(options);
    } else if (argument == noWarnOption) {
      if (i + 1 == arguments.size()) {
        options.usageError = "option '--no-warn' needs a warning's name";
      } else {
        silence(options, arguments[++i]);
      }
    } else if (argument.starts_with(noWarnOption) && argument[noWarnOption.size()] == '=') {
      silence(options, argument.substr(noWarnOption.size() + 1));
    } else if (argument == addressOption) {
      if (i + 1 == arguments.size()) {
        options.usageError = "option '--load-address' needs an address";
      } else {
        setLoadAddress(options, arguments[++i]);
      }
    } else if (argument.starts_with(addressOption) && argument[addressOption.size()] == '=') {
      setLoadAddress(options, argument.substr(addressOption.size() + 1));
    } else {
      options.usageError = "unknown option '" + argument + "'";
    }
  }
  if (options.usageError.empty()) options.usageError = conflict(options);
  if (options.usageError.empty() && options.action == Action::check && options.files.empty()) {
    options.usageError = "no object file named";
  }
  return options;
}

}  // namespace halvorn::checker
