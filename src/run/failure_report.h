// The report of a failed input/output operation on standard error.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/platform.h"

namespace halvorn {

// The run-time error numbers that the loader gives of its own accord or
// maps system codes to; every other system code is its own number.
constexpr std::uint32_t invalidFileNameError = 3;
constexpr std::uint32_t accessDeniedError = 5;
constexpr std::uint32_t diskFullError = 101;  // also a write that took nothing and named no cause
constexpr std::uint32_t writeProtectedError = 150;  // the first of the device errors, 150..162

// The run-time error number that a system code stands for.
std::uint32_t errorNumberFor(SystemCode code);

// The message shown for a run-time error number.
std::string errorMessageFor(std::uint32_t errorNumber);

// The whole report, CR LF after every line: the code address of the failing
// step, the error class and message, the routine chain innermost first, and
// an empty line. `routines` lists the chain outermost first.
std::string formatFailureReport(std::uint32_t codeAddress, std::uint32_t errorNumber,
                                std::span<const char* const> routines);

}  // namespace halvorn
