// Whether the running processor, and the system that saves its registers,
// can run AVX2 code. Only hex_fields_decode.h and line_end_scan_avx2.h
// include it, for GCC and Clang on x86-64.
#pragma once

#include <cpuid.h>

namespace halvorn {

// Asked once, at the first call, whatever the order in which the vector
// paths' start-up flags ask it; no start-up work of the compiler's own
// processor check is linked in.
inline bool processorHasAvx2() {
  static const bool hasAvx2 = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) {
      return false;
    }
    // The system must save the upper halves of the vector registers too
    // (XCR0 bits 1 and 2), or AVX2 code would lose them on a task switch.
    unsigned xcr0 = 0, xcr0High = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    if ((xcr0 & 6) != 6) return false;
    return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 && (ebx & bit_AVX2) != 0;
  }();
  return hasAvx2;
}

}  // namespace halvorn
