// What code built for AVX2 needs: the one target attribute that every such
// function carries, and the one processor probe that says whether it may
// run. For GCC and Clang on x86-64 (MinGW-w64's included): included by the
// AVX2 scans and decodes and by avx2_path.h, which only vector_paths.h
// includes, for those compilers; vector_paths.h asks the probe once.
#pragma once

#include <cpuid.h>

// Builds a function for AVX2, and POPCNT, which the line passes count with
// and every processor with AVX2 has. Such a function runs only where
// processorRunsAvx2() holds.
#define HALVORN_AVX2 __attribute__((target("avx2,popcnt")))

namespace halvorn {

// True when the processor has AVX2 and POPCNT, and the system saves the
// vector registers whole. Costs a few hundred cycles: asked once, at start-up.
inline bool processorRunsAvx2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0 ||
      (ecx & bit_POPCNT) == 0) {
    return false;
  }
  // The system must save the upper halves of the vector registers too
  // (XCR0 bits 1 and 2), or AVX2 code would lose them on a task switch.
  unsigned xcr0 = 0, xcr0High = 0;
  __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
  if ((xcr0 & 6) != 6) return false;
  return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 && (ebx & bit_AVX2) != 0;
}

}  // namespace halvorn
