// The language server's whole run: messages from standard input answered
// on standard output until the client sends exit or the input ends.
#pragma once

#include <cstdint>

#include "checker/checker_options.h"
#include "checker/silenced.h"
#include "format/loader_limits.h"
#include "platform/platform.h"

namespace halvorn::lsp {

// What the server starts with, before any setting of the client's.
struct ServerStart {
  std::int32_t loadAddress = DEFAULTKIM;  // until the settings name an address, and when they name none
  checker::Silenced silenced;             // the warnings never given
};

// The exit status: 0 after shutdown, 1 without (or when standard output fails).
int runLanguageServer(Platform& platform, const ServerStart& start = {});
// The server as the checker's --lsp starts it: the command line's load
// address and silenced warnings.
int runLanguageServerFor(Platform& platform, const checker::CheckerOptions& options);

}  // namespace halvorn::lsp
