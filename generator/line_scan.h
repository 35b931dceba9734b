// Classifies 64 bytes at once, so that whole runs of lines can be passed
// over without looking at each one.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorlix {

// The two words that make a line worth a closer look when they are its
// word 1 (words are separated by blanks and tabs); each has four bytes or more.
struct Word1Filter {
  std::string_view first;
  std::string_view second;
};

// Bytes 0 and 3 of each filter word: a place where both agree is a lead.
// Few other places in a source agree in both, so few lines need a closer look.
struct LeadBytes {
  char first0, first3, second0, second3;
  explicit LeadBytes(const Word1Filter& filter)
      : first0(filter.first[0]),
        first3(filter.first[3]),
        second0(filter.second[0]),
        second3(filter.second[3]) {}
};

// Bit i describes byte i of the 64.
struct ByteMasks {
  std::uint64_t line_ends = 0;  // LF
  std::uint64_t leads = 0;      // a lead: may begin a filter word
};

// The classifiers read 3 bytes past the 64 they describe.
inline constexpr std::size_t kScanSlack = 3;

#if defined(__SSE2__)
namespace scan_detail {

// Lead places among the 16 bytes at data.
inline __m128i leads_16(const char* data, const __m128i (&want)[4]) {
  __m128i at0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  __m128i at3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 3));
  __m128i first = _mm_and_si128(_mm_cmpeq_epi8(at0, want[0]), _mm_cmpeq_epi8(at3, want[1]));
  __m128i second = _mm_and_si128(_mm_cmpeq_epi8(at0, want[2]), _mm_cmpeq_epi8(at3, want[3]));
  return _mm_or_si128(first, second);
}

inline void broadcast(LeadBytes lead, __m128i (&want)[4]) {
  want[0] = _mm_set1_epi8(lead.first0);
  want[1] = _mm_set1_epi8(lead.first3);
  want[2] = _mm_set1_epi8(lead.second0);
  want[3] = _mm_set1_epi8(lead.second3);
}

}  // namespace scan_detail

// Masks for the 64 bytes at data (and kScanSlack more must be readable).
inline ByteMasks classify_64(const char* data, LeadBytes lead) {
  __m128i want[4];
  scan_detail::broadcast(lead, want);
  const __m128i lf = _mm_set1_epi8('\n');
  ByteMasks masks;
  for (int i = 0; i < 4; ++i) {
    const char* at = data + 16 * i;
    __m128i ends = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), lf);
    __m128i leads = scan_detail::leads_16(at, want);
    int shift = 16 * i;
    masks.line_ends |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(ends))} << shift;
    masks.leads |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(leads))} << shift;
  }
  return masks;
}
#else
// Masks for the 64 bytes at data (and kScanSlack more must be readable).
inline ByteMasks classify_64(const char* data, LeadBytes lead) {
  ByteMasks masks;
  for (int i = 0; i < 64; ++i) {
    std::uint64_t bit = std::uint64_t{1} << i;
    if (data[i] == '\n') masks.line_ends |= bit;
    if ((data[i] == lead.first0 && data[i + 3] == lead.first3) ||
        (data[i] == lead.second0 && data[i + 3] == lead.second3))
      masks.leads |= bit;
  }
  return masks;
}
#endif

// The line ends alone among the 64 bytes at data.
inline std::uint64_t line_ends_64(const char* data) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  std::uint64_t ends = 0;
  for (int i = 0; i < 4; ++i) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i));
    ends |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))}
            << (16 * i);
  }
  return ends;
#else
  std::uint64_t ends = 0;
  for (int i = 0; i < 64; ++i)
    if (data[i] == '\n') ends |= std::uint64_t{1} << i;
  return ends;
#endif
}

// Set bits in a word (no popcount instruction is assumed).
inline unsigned count_bits(std::uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555u);
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  return static_cast<unsigned>((x * 0x0101010101010101u) >> 56);
}

// Passes over the 64-byte words from at on that hold at least one LF and no
// lead, up to limit; adds their LFs to *line_ends and returns where the first
// other word begins. Such runs are nearly all of a source, so this is the
// loop that decides the generator's speed.
inline std::size_t skip_quiet_words(const char* data, std::size_t at, std::size_t limit,
                                    LeadBytes lead, std::size_t* line_ends) {
#if defined(__SSE2__)
  __m128i want[4];
  scan_detail::broadcast(lead, want);
  const __m128i lf = _mm_set1_epi8('\n');
  __m128i counts = _mm_setzero_si128();  // LFs so far, in two 64-bit halves
  for (; at + 64 <= limit; at += 64) {
    __m128i ends_sum = _mm_setzero_si128(), ends_any = ends_sum, leads_any = ends_sum;
    for (int i = 0; i < 4; ++i) {
      const char* chunk = data + at + 16 * i;
      __m128i ends = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk)), lf);
      ends_any = _mm_or_si128(ends_any, ends);
      ends_sum = _mm_sub_epi8(ends_sum, ends);  // each LF compares as -1
      leads_any = _mm_or_si128(leads_any, scan_detail::leads_16(chunk, want));
    }
    if (_mm_movemask_epi8(leads_any) != 0 || _mm_movemask_epi8(ends_any) == 0) break;
    counts = _mm_add_epi64(counts, _mm_sad_epu8(ends_sum, _mm_setzero_si128()));
  }
  std::uint64_t halves[2];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), counts);
  *line_ends += static_cast<std::size_t>(halves[0] + halves[1]);
#else
  for (; at + 64 <= limit; at += 64) {
    ByteMasks masks = classify_64(data + at, lead);
    if (masks.leads != 0 || masks.line_ends == 0) break;
    *line_ends += count_bits(masks.line_ends);
  }
#endif
  return at;
}

// The offset of the first CR, byte 26 or NUL among the size bytes at data
// (size when there is none): what the text-mode rules and the binary test
// look for, found in one pass over a block instead of one pass for each.
inline std::size_t find_special_byte(const char* data, std::size_t size) {
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), sub = _mm_set1_epi8(26), zero = _mm_setzero_si128();
  for (; at + 16 <= size; at += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    __m128i found =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, sub)),
                     _mm_cmpeq_epi8(bytes, zero));
    if (int mask = _mm_movemask_epi8(found))
      return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
  }
#endif
  for (; at < size; ++at)
    if (data[at] == '\r' || data[at] == 26 || data[at] == 0) return at;
  return size;
}

// find_special_byte, or a faster loop with the same results where the
// processor has wider vectors.
using SpecialByteFinder = std::size_t (*)(const char* data, std::size_t size);
SpecialByteFinder fastest_special_byte_finder();

// skip_quiet_words, or a faster loop with the same results where the
// processor has wider vectors.
using QuietWordSkipper = std::size_t (*)(const char* data, std::size_t at, std::size_t limit,
                                         LeadBytes lead, std::size_t* line_ends);
QuietWordSkipper fastest_quiet_word_skipper();

}  // namespace vorlix
