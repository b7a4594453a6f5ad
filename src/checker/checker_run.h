// The checker's whole run on a platform: command line, every file named,
// and the exit status.
#pragma once

#include "checker/checker_options.h"
#include "platform/platform.h"

namespace halvorn::checker {

// Exit statuses.
constexpr int exitAllLoad = 0;    // the loader would load every file named
constexpr int exitSomeRefused = 1;  // it would refuse at least one
constexpr int exitTrouble = 2;    // a usage error, or a file that cannot be read

// The language server that --lsp starts (it lives above the checker, and the
// program's entry hands it in), with the command line's load address and
// silenced warnings; it returns the exit status.
using LanguageServerEntry = int (*)(Platform& platform, const CheckerOptions& options);

// The run of the command line; without `languageServer`, --lsp is refused.
int runChecker(Platform& platform, LanguageServerEntry languageServer = nullptr);

}  // namespace halvorn::checker
