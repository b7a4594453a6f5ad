#include "platform/posix_error_codes.h"

#include <cerrno>

namespace halvorn {

SystemCode systemCodeForErrno(int error) {
  switch (error) {
    case 0: return 31;  // a failure that named no cause: general failure
    case ENOENT: return 2;     // file not found
    case ENOTDIR: return 3;    // path not found
    case EMFILE:
    case ENFILE: return 4;     // too many open files
    case EACCES:
    case EPERM:
    case EISDIR:
    case EBUSY:
    case ETXTBSY: return 5;    // access denied
    case EBADF: return 6;      // invalid handle
    case ENOMEM: return 8;     // not enough memory
    case EXDEV: return 17;     // not the same device
    case EROFS: return 19;     // write-protected medium
    case ENXIO:
    case ENODEV: return 21;    // device not ready
    case ESPIPE: return 25;    // seek error
    case EIO: return 1117;     // I/O device error
    case EEXIST: return 183;   // already exists
    case EINVAL: return 87;    // invalid parameter
    case EPIPE: return 109;    // broken pipe
    case ENOTEMPTY: return 145;  // directory not empty
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 112;    // disk full
    case ENAMETOOLONG: return 206;  // file name too long
    case ELOOP: return 1921;   // name cannot be resolved
    case EAGAIN: return 33;    // lock violation: the file is in use
    default: return 31;        // general failure
  }
}

}  // namespace halvorn
