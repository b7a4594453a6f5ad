// The Windows API, included here only, without the parts the layer never
// uses and without the min and max macros that break the standard library.
// Some runtimes' own headers already ask for either.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// Not in windows.h when lean: the reparse point control codes.
#include <winioctl.h>
