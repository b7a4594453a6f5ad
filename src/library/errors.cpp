// The library's errors.
#include "halvorn/halvorn.h"

#include <utility>

namespace halvorn {

ArgumentError::ArgumentError(std::string argument, std::string detail)
    : std::invalid_argument(argument + ": " + detail), argument_(std::move(argument)), detail_(std::move(detail)) {}

FileError::FileError(std::error_code code, const std::string& path, const std::string& reason)
    : std::system_error(code, path + ": " + reason), path_(path), reason_(reason) {}

}  // namespace halvorn
