/*
 * Turns a system code into a FileError along two strands that meet in fileErrorFor: an errno value
 * chosen by errorCodeFor, and a message looked up from the code itself.
 */
#include "library/system_errors.h"

#include "platform/system_codes.h"
#include "run/failure_report.h"

namespace halvorn::library {

std::error_code errorCodeFor(SystemCode code) {
  // The inverse of the POSIX layer's mapping where that is one to one.
  const std::errc errc = [code] {
    switch (code) {
      case fileNotFound: return std::errc::no_such_file_or_directory;
      case pathNotFound: return std::errc::not_a_directory;
      case tooManyOpenFiles: return std::errc::too_many_files_open;
      case accessDenied: return std::errc::permission_denied;
      case invalidHandle: return std::errc::bad_file_descriptor;
      case notEnoughMemory: return std::errc::not_enough_memory;
      case notSameDevice: return std::errc::cross_device_link;
      case writeProtected: return std::errc::read_only_file_system;
      case deviceNotReady: return std::errc::no_such_device_or_address;
      case seekError: return std::errc::invalid_seek;
      case sharingViolation: return std::errc::device_or_resource_busy;
      case lockViolation: return std::errc::resource_unavailable_try_again;
      // Two codes share this value, so the system code can't be recovered from the result.
      case invalidParameter:
      case invalidName: return std::errc::invalid_argument;
      case brokenPipe: return std::errc::broken_pipe;
      case diskFull: return std::errc::no_space_on_device;
      case directoryNotEmpty: return std::errc::directory_not_empty;
      case alreadyExists: return std::errc::file_exists;
      case fileNameTooLong: return std::errc::filename_too_long;
      case nameNotResolved: return std::errc::too_many_symbolic_link_levels;
      // A code not listed above becomes a general I/O failure, so the result always tests as an
      // error, never as success.
      default: return std::errc::io_error;
    }
  }();
  return std::make_error_code(errc);
}

FileError fileErrorFor(SystemCode code, const std::string& path, bool directory) {
  // For a directory, `code` no longer affects the reason but still chooses the message:
  // accessDenied gives is_a_directory together with accessDenied's own message.
  const std::error_code reason = directory ? std::make_error_code(std::errc::is_a_directory) : errorCodeFor(code);
  return FileError(reason, path, errorMessageFor(errorNumberFor(code)));
}

}  // namespace halvorn::library
