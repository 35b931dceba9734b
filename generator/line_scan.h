// Classifies 64 bytes at once, so that whole runs of lines can be passed
// over without looking at each one.
#pragma once

#include <cstdint>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorlix {

// The two words that make a line worth a closer look when they are its
// word 1 (words are separated by blanks and tabs); each has two bytes or more.
struct Word1Filter {
  std::string_view first;
  std::string_view second;
};

// The leading bytes of the filter's words.
struct LeadBytes {
  char first;
  char second;
};

// Bit i describes byte i of the 64.
struct ByteMasks {
  std::uint64_t line_ends = 0;  // LF
  std::uint64_t leads = 0;      // a lead byte
};

#if defined(__SSE2__)
// Masks for the 64 bytes at data (all must be readable).
inline ByteMasks classify_64(const char* data, LeadBytes lead) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i first = _mm_set1_epi8(lead.first), second = _mm_set1_epi8(lead.second);
  ByteMasks masks;
  for (int i = 0; i < 4; ++i) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i));
    __m128i ends = _mm_cmpeq_epi8(chunk, lf);
    __m128i leads = _mm_or_si128(_mm_cmpeq_epi8(chunk, first), _mm_cmpeq_epi8(chunk, second));
    int shift = 16 * i;
    masks.line_ends |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(ends))} << shift;
    masks.leads |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(leads))} << shift;
  }
  return masks;
}
#else
// Masks for the 64 bytes at data (all must be readable).
inline ByteMasks classify_64(const char* data, LeadBytes lead) {
  ByteMasks masks;
  for (int i = 0; i < 64; ++i) {
    std::uint64_t bit = std::uint64_t{1} << i;
    char c = data[i];
    if (c == '\n') masks.line_ends |= bit;
    if (c == lead.first || c == lead.second) masks.leads |= bit;
  }
  return masks;
}
#endif

// Set bits in a word (no popcount instruction is assumed).
inline unsigned count_bits(std::uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555u);
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  return static_cast<unsigned>((x * 0x0101010101010101u) >> 56);
}

}  // namespace vorlix
