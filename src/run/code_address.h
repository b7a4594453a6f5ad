// The code address that a failure report names.
#pragma once

// HALVORN_CALLER_ADDRESS(): the return address of the function that expands
// it, that is where in its caller the failing step stands. HALVORN_NOINLINE
// keeps such a function a real call. Every compiler spells both differently.
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#define HALVORN_CALLER_ADDRESS() _ReturnAddress()
#define HALVORN_NOINLINE __declspec(noinline)
#else
#define HALVORN_CALLER_ADDRESS() __builtin_return_address(0)
#define HALVORN_NOINLINE __attribute__((noinline))
#endif
