// The Windows system codes that the programs name: those that the POSIX
// layer turns errno into, those that the failure report maps to run-time
// error numbers of their own, and the closed pipe's that the checker ends on.
// Their values are Windows' own (the Win32 layer checks them against its
// headers).
#pragma once

#include "platform/platform.h"

namespace halvorn {

constexpr SystemCode fileNotFound = 2;
constexpr SystemCode pathNotFound = 3;
constexpr SystemCode tooManyOpenFiles = 4;
constexpr SystemCode accessDenied = 5;
constexpr SystemCode invalidHandle = 6;
constexpr SystemCode notEnoughMemory = 8;
constexpr SystemCode notSameDevice = 17;
constexpr SystemCode writeProtected = 19;  // the first of the device errors, up to generalFailure
constexpr SystemCode deviceNotReady = 21;
constexpr SystemCode seekError = 25;
constexpr SystemCode generalFailure = 31;  // the last of the device errors
constexpr SystemCode sharingViolation = 32;
constexpr SystemCode lockViolation = 33;
constexpr SystemCode invalidParameter = 87;
constexpr SystemCode brokenPipe = 109;
constexpr SystemCode diskFull = 112;
constexpr SystemCode invalidName = 123;
constexpr SystemCode directoryNotEmpty = 145;
constexpr SystemCode alreadyExists = 183;
constexpr SystemCode fileNameTooLong = 206;
constexpr SystemCode pipeBeingClosed = 232;  // a write to a pipe whose reader has gone
constexpr SystemCode ioDeviceError = 1117;
constexpr SystemCode nameNotResolved = 1921;

}  // namespace halvorn
