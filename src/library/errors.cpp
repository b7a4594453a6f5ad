// The library's errors, and the words for a diagnostic's severity.
#include "halvorn/halvorn.h"

#include <utility>

namespace halvorn {

ArgumentError::ArgumentError(std::string argument, std::string detail)
    : std::invalid_argument(argument + ": " + detail), argument_(std::move(argument)), detail_(std::move(detail)) {}

FileError::FileError(std::error_code code, const std::string& path, const std::string& reason)
    : std::system_error(code, path + ": " + reason), path_(path), reason_(reason) {}

std::string_view severityName(Severity severity) {
  switch (severity) {
    case Severity::error: return "error";
    case Severity::warning: return "warning";
    case Severity::note: break;
  }
  return "note";
}

}  // namespace halvorn
