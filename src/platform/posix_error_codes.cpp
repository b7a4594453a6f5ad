/*
 * Maps errno values to system codes through one switch that keeps no state. Several errno values
 * share a code, so the mapping cannot be reversed.
 */
#include "platform/posix_error_codes.h"

#include <cerrno>

#include "platform/system_codes.h"

namespace halvorn {

// The result is never 0, which callers read as success: even an `error` of 0 gives generalFailure.
SystemCode systemCodeForErrno(int error) {
  switch (error) {
    case 0: return generalFailure;  // a failure that named no cause
    case ENOENT: return fileNotFound;
    case ENOTDIR: return pathNotFound;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EBUSY:
    case ETXTBSY: return accessDenied;
    case EBADF: return invalidHandle;
    case ENOMEM: return notEnoughMemory;
    case EXDEV: return notSameDevice;
    case EROFS: return writeProtected;
    case ENXIO:
    case ENODEV: return deviceNotReady;
    case ESPIPE: return seekError;
    case EIO: return ioDeviceError;
    case EEXIST: return alreadyExists;
    case EINVAL: return invalidParameter;
    case EPIPE: return brokenPipe;
    case ENOTEMPTY: return directoryNotEmpty;
    // A full disk, an exhausted quota and a file grown too large all come out as 112.
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    case ENAMETOOLONG: return fileNameTooLong;
    case ELOOP: return nameNotResolved;
    case EAGAIN: return lockViolation;  // the file is in use
    // An errno not listed above still reports a failure, as 31.
    default: return generalFailure;
  }
}

}  // namespace halvorn
