// Which vector instructions the text scans may use: SSE2 wherever the
// compiler targets it (__SSE2__), AVX2, chosen at run time, on x86 with GCC
// or clang; VORLIX_PORTABLE_SCAN leaves AVX2 out (and the build then leaves
// out SSE2 too), so that the portable loops are built and tested.
#pragma once

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && \
    !defined(VORLIX_PORTABLE_SCAN)
#include <immintrin.h>
#define VORLIX_AVX2 1
#endif
