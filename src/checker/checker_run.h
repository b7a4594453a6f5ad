// The checker's whole run on a platform: command line, every file named,
// and the exit status.
#pragma once

#include "platform/platform.h"

namespace halvorn::checker {

// Exit statuses.
constexpr int EXITALLLOAD = 0;    // the loader would load every file named
constexpr int EXITSOMEREFUSED = 1;  // it would refuse at least one
constexpr int EXITTROUBLE = 2;    // a usage error, or a file that cannot be read

int runChecker(Platform& platform);

}  // namespace halvorn::checker
