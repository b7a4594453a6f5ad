// errno values as the Windows system codes that the failure report maps.
#pragma once

#include "platform/platform.h"

namespace halvorn {

// The Windows system code that stands for `error` (an errno value).
SystemCode systemCodeForErrno(int error);

}  // namespace halvorn
