// The language server's whole run: messages from standard input answered
// on standard output until the client sends exit or the input ends.
#pragma once

#include "platform/platform.h"

namespace halvorn::lsp {

// The exit status: 0 after shutdown, 1 without (or when standard output fails).
int runLanguageServer(Platform& platform);

}  // namespace halvorn::lsp
