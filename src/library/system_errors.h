// A system code that refused an object file, as the library reports it:
// the errno value that stands for it, and the loader's wording.
#pragma once

#include <string>
#include <system_error>

#include "halvorn/halvorn.h"
#include "platform/platform.h"

namespace halvorn::library {

// The errno value (std::generic_category) that names the same failure.
std::error_code errorCodeFor(SystemCode code);

// The error for `path`, which failed with `code`.
FileError fileErrorFor(SystemCode code, const std::string& path);

}  // namespace halvorn::library
