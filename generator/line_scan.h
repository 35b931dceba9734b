// Classifies 64 bytes at once, so that whole runs of lines can be passed
// over without looking at each one.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorlix {

// The two words that make a line worth a closer look when they are its
// word 1 (words are separated by blanks and tabs).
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
  std::uint64_t blanks = 0;     // space or tab
  std::uint64_t leads = 0;      // a lead byte
};

// Masks for the 64 bytes at data (all must be readable).
using Classifier = ByteMasks (*)(const char* data, LeadBytes lead);

// The fastest classifier this processor runs.
Classifier fastest_classifier();

// Set bits in a word (no popcount instruction is assumed).
inline unsigned count_bits(std::uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555u);
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  return static_cast<unsigned>((x * 0x0101010101010101u) >> 56);
}

}  // namespace vorlix
