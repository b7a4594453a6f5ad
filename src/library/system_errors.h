// A system code that refused a file, as the library reports it: the errno
// value that stands for it, and the loader's wording.
#pragma once

#include <string>
#include <system_error>

#include "halvorn/halvorn.h"
#include "platform/platform.h"

namespace halvorn::library {

// The errno value (std::generic_category) that names the same failure.
std::error_code errorCodeFor(SystemCode code);

// The error for `path`, which failed with `code`; a directory's error code
// says so, whatever the system's code (access denied, on Windows).
FileError fileErrorFor(SystemCode code, const std::string& path, bool directory = false);

}  // namespace halvorn::library
