#include "library/system_errors.h"

#include "platform/system_codes.h"
#include "run/failure_report.h"

namespace halvorn::library {

std::error_code errorCodeFor(SystemCode code) {
  // The inverse of the POSIX layer's mapping where that is one to one; a
  // directory is refused as access denied, as on Windows.
  const std::errc errc = [code] {
    switch (code) {
      case FILENOTFOUND: return std::errc::no_such_file_or_directory;
      case PATHNOTFOUND: return std::errc::not_a_directory;
      case TOOMANYOPENFILES: return std::errc::too_many_files_open;
      case ACCESSDENIED: return std::errc::permission_denied;
      case INVALIDHANDLE: return std::errc::bad_file_descriptor;
      case NOTENOUGHMEMORY: return std::errc::not_enough_memory;
      case NOTSAMEDEVICE: return std::errc::cross_device_link;
      case WRITEPROTECTED: return std::errc::read_only_file_system;
      case DEVICENOTREADY: return std::errc::no_such_device_or_address;
      case SEEKERROR: return std::errc::invalid_seek;
      case SHARINGVIOLATION: return std::errc::device_or_resource_busy;
      case LOCKVIOLATION: return std::errc::resource_unavailable_try_again;
      case INVALIDPARAMETER:
      case INVALIDNAME: return std::errc::invalid_argument;
      case BROKENPIPE: return std::errc::broken_pipe;
      case DISKFULL: return std::errc::no_space_on_device;
      case DIRECTORYNOTEMPTY: return std::errc::directory_not_empty;
      case ALREADYEXISTS: return std::errc::file_exists;
      case FILENAMETOOLONG: return std::errc::filename_too_long;
      case NAMENOTRESOLVED: return std::errc::too_many_symbolic_link_levels;
      default: return std::errc::io_error;
    }
  }();
  return std::make_error_code(errc);
}

FileError fileErrorFor(SystemCode code, const std::string& path) {
  return FileError(errorCodeFor(code), path, errorMessageFor(errorNumberFor(code)));
}

}  // namespace halvorn::library
