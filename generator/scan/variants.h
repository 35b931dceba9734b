// Inside the scan: the variants' tables and what they share.
#pragma once

#include <cstddef>
#include <string_view>

#include "scan/scan.h"

// SSE2 is there wherever the compiler targets it (__SSE2__); AVX2 is
// compiled on x86 with GCC or clang and chosen at run time. A build with
// VORLIX_PORTABLE_SCAN (and __SSE2__ unset) has the portable variant only.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && \
    !defined(VORLIX_PORTABLE_SCAN)
#define VORLIX_SCAN_AVX2 1
#endif

namespace vorlix::scan {

extern const Loops kPortableLoops;
#if defined(__SSE2__)
extern const Loops kSse2Loops;
#endif
#if VORLIX_SCAN_AVX2
extern const Loops kAvx2Loops;
#endif

// Set bits in a mask of few (marks are few: a loop beats a table).
inline int set_bits(unsigned mask) {
  int count = 0;
  for (; mask != 0; mask &= mask - 1) ++count;
  return count;
}

// The marks of text added to *marks one byte at a time.
void add_marks_bytewise(std::string_view text, TextMarks* marks);

}  // namespace vorlix::scan
