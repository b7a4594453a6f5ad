/*
 * Turns a failed system call into the text of a failure report, in two steps that the caller
 * joins. errorNumberFor folds a system code into a run-time error number; formatFailureReport
 * takes that number, not the raw code, and gets its wording from errorMessageFor. Nothing is kept
 * between calls.
 */
#include "run/failure_report.h"

#include <charconv>

#include "format/hex_text.h"
#include "platform/system_codes.h"

namespace halvorn {

std::uint32_t errorNumberFor(SystemCode code) {
  // The range keeps its order, so one shift serves it all: deviceNotReady (21), two above
  // writeProtected (19), becomes writeProtectedError + 2.
  if (code >= writeProtected && code <= generalFailure) return code - writeProtected + writeProtectedError;
  switch (code) {
    case sharingViolation:
    case directoryNotEmpty:
    case alreadyExists:
      return accessDeniedError;
    case diskFull:
      return diskFullError;
    case fileNameTooLong:
      return invalidFileNameError;
    default:
      // Codes with no run-time counterpart here keep their value, so fileNotFound stays 2.
      return code;
  }
}

std::string errorMessageFor(std::uint32_t errorNumber) {
  // The messages, by run-time error number.
  switch (errorNumber) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "Access denied";
    case 6: return "Invalid file handle";
    case 15: return "Invalid drive specified";
    case 100: return "Read past end of file";
    case 101: return "Disk Full";
    case 102: return "File not assigned";
    case 103: return "File not open";
    case 104: return "File not open for input";
    case 105: return "File not open for output";
    case 106: return "Invalid input";
    default: break;
  }
  // Numbers 1 and 200..234 get this form too: the failure is still one of
  // input/output, so the report keeps its class and names the number.
  char digits[16];
  // A 32-bit number has at most ten digits, so the conversion cannot run out of room.
  const char* end = std::to_chars(digits, digits + sizeof digits, errorNumber).ptr;
  const auto length = static_cast<std::size_t>(end - digits);
  std::string message = "Unknown Run-Time error : ";
  // Pads to three digits: 1 reads "001", 217 stays as it is.
  if (length < 3) message.append(3 - length, '0');
  return message.append(digits, length);
}

std::string formatFailureReport(std::uint32_t codeAddress, std::uint32_t errorNumber,
                                std::span<const char* const> routines) {
  const auto address = upperHexDigits<8>(codeAddress);
  std::string report = "An unhandled exception occurred at $";
  report.append(address.data(), address.size()).append(":\r\n");
  report += "EInOutError: " + errorMessageFor(errorNumber) + "\r\n";
  // Last entry first: routines {a, b} print b, then a; an empty span leaves just the closing blank
  // line.
  for (auto routine = routines.rbegin(); routine != routines.rend(); ++routine) {
    report += std::string("  ") + *routine + "\r\n";
  }
  report += "\r\n";
  return report;
}

}  // namespace halvorn
