#include "platform/posix_error_codes.h"

#include <cerrno>

#include "platform/system_codes.h"

namespace halvorn {

SystemCode systemCodeForErrno(int error) {
  switch (error) {
    case 0: return GENERALFAILURE;  // a failure that named no cause
    case ENOENT: return FILENOTFOUND;
    case ENOTDIR: return PATHNOTFOUND;
    case EMFILE:
    case ENFILE: return TOOMANYOPENFILES;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EBUSY:
    case ETXTBSY: return ACCESSDENIED;
    case EBADF: return INVALIDHANDLE;
    case ENOMEM: return NOTENOUGHMEMORY;
    case EXDEV: return NOTSAMEDEVICE;
    case EROFS: return WRITEPROTECTED;
    case ENXIO:
    case ENODEV: return DEVICENOTREADY;
    case ESPIPE: return SEEKERROR;
    case EIO: return IODEVICEERROR;
    case EEXIST: return ALREADYEXISTS;
    case EINVAL: return INVALIDPARAMETER;
    case EPIPE: return BROKENPIPE;
    case ENOTEMPTY: return DIRECTORYNOTEMPTY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DISKFULL;
    case ENAMETOOLONG: return FILENAMETOOLONG;
    case ELOOP: return NAMENOTRESOLVED;
    case EAGAIN: return LOCKVIOLATION;  // the file is in use
    default: return GENERALFAILURE;
  }
}

}  // namespace halvorn
