// The Windows system codes that the programs name: those that the POSIX
// layer turns errno into, those that the failure report maps to run-time
// error numbers of their own, and the closed pipe's that the checker ends on.
// Their values are Windows' own (the Win32 layer checks them against its
// headers).
#pragma once

#include "platform/platform.h"

namespace halvorn {

constexpr SystemCode FILENOTFOUND = 2;
constexpr SystemCode PATHNOTFOUND = 3;
constexpr SystemCode TOOMANYOPENFILES = 4;
constexpr SystemCode ACCESSDENIED = 5;
constexpr SystemCode INVALIDHANDLE = 6;
constexpr SystemCode NOTENOUGHMEMORY = 8;
constexpr SystemCode NOTSAMEDEVICE = 17;
constexpr SystemCode WRITEPROTECTED = 19;  // the first of the device errors, up to GENERALFAILURE
constexpr SystemCode DEVICENOTREADY = 21;
constexpr SystemCode SEEKERROR = 25;
constexpr SystemCode GENERALFAILURE = 31;  // the last of the device errors
constexpr SystemCode SHARINGVIOLATION = 32;
constexpr SystemCode LOCKVIOLATION = 33;
constexpr SystemCode INVALIDPARAMETER = 87;
constexpr SystemCode BROKENPIPE = 109;
constexpr SystemCode DISKFULL = 112;
constexpr SystemCode INVALIDNAME = 123;
constexpr SystemCode DIRECTORYNOTEMPTY = 145;
constexpr SystemCode ALREADYEXISTS = 183;
constexpr SystemCode FILENAMETOOLONG = 206;
constexpr SystemCode PIPEBEINGCLOSED = 232;  // a write to a pipe whose reader has gone
constexpr SystemCode IODEVICEERROR = 1117;
constexpr SystemCode NAMENOTRESOLVED = 1921;

}  // namespace halvorn
