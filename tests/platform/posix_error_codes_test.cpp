/*
 * Takes errno values through the whole chain, from system code to run-time error number to
 * message, and checks the text at its end.
 */
#include "platform/posix_error_codes.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "run/failure_report.h"

namespace halvorn {
namespace {

TEST(PosixErrorCodes, ErrnoReadsAsTheWindowsMessage) {
  // Several errno values share one message, and a number without a text of its own is shown with
  // at least three digits: 087, but 1117 whole.
  const std::pair<int, const char*> cases[] = {
      {ENOENT, "File not found"},
      {ENOTDIR, "Invalid filename"},
      {EMFILE, "Too many open files"},
      {ENFILE, "Too many open files"},
      {EACCES, "Access denied"},
      {EPERM, "Access denied"},
      {EISDIR, "Access denied"},
      {EBUSY, "Access denied"},
      {ETXTBSY, "Access denied"},
      {EBADF, "Invalid file handle"},
      {EROFS, "Unknown Run-Time error : 150"},
      {ENOSPC, "Disk Full"},
      {EDQUOT, "Disk Full"},
      {EFBIG, "Disk Full"},
      {ENAMETOOLONG, "Invalid filename"},
      {EEXIST, "Access denied"},
      {ENOTEMPTY, "Access denied"},
      {EINVAL, "Unknown Run-Time error : 087"},
      {EPIPE, "Unknown Run-Time error : 109"},
      {EIO, "Unknown Run-Time error : 1117"},
      {EPROTO, "Unknown Run-Time error : 162"},
  };
  for (const auto& [error, message] : cases) {
    // The trace shows the errno as a number, which can differ between systems for one macro.
    SCOPED_TRACE(error);
    EXPECT_EQ(errorMessageFor(errorNumberFor(systemCodeForErrno(error))), message);
  }
}

}  // namespace
}  // namespace halvorn
