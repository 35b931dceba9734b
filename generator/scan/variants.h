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

// A Loops::skip_quiet_words over Skip::run<N>, the loop for N trigger words.
template <typename Skip>
std::size_t skip_quiet_words_by_count(const char* data, std::size_t at, std::size_t limit,
                                      const LeadBytes& lead, std::size_t* line_ends) {
  return for_word_count(lead.count, [&]<std::size_t Words>() {
    return Skip::template run<Words>(data, at, limit, lead, line_ends);
  });
}

// Set bits in a mask of few (marks are few: a loop beats a table).
inline int set_bits(unsigned mask) {
  int count = 0;
  for (; mask != 0; mask &= mask - 1) ++count;
  return count;
}

// The marks of text added to *marks one byte at a time.
void add_marks_bytewise(std::string_view text, TextMarks* marks);

}  // namespace vorlix::scan
