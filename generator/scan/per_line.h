// The scans that run for each line or each 64 bytes, too short to be worth
// a call through fastest(): inline, with SSE2 where the compiler targets it
// (every x86-64 processor has it) and portable loops elsewhere. Both
// variants are always compiled, so the tests compare them everywhere.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "scan/scan.h"

namespace vorlix::scan {

// Set bits in a word (no popcount instruction is assumed).
inline unsigned count_bits(std::uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555u);
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  return static_cast<unsigned>((x * 0x0101010101010101u) >> 56);
}

namespace portable {

// Masks for the 64 bytes at data (and kScanSlack more must be readable),
// for the first Words trigger words of lead.
template <std::size_t Words>
ByteMasks classify_64(const char* data, const LeadBytes& lead) {
  ByteMasks masks;
  for (int i = 0; i < 64; ++i) {
    std::uint64_t bit = std::uint64_t{1} << i;
    if (data[i] == '\n') masks.line_ends |= bit;
    for (std::size_t w = 0; w < Words; ++w)
      if (data[i] == lead.first[w] && data[i + kSecondLeadByte] == lead.second[w])
        masks.leads |= bit;
  }
  return masks;
}

// The line ends alone among the 64 bytes at data.
inline std::uint64_t line_ends_64(const char* data) {
  std::uint64_t ends = 0;
  for (int i = 0; i < 64; ++i)
    if (data[i] == '\n') ends |= std::uint64_t{1} << i;
  return ends;
}

// The first LF from `from` up to end, or nullptr; may read up to 15 bytes
// past end.
inline const char* find_line_end(const char* from, const char* end) {
  return static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
}

// The first offset from i on whose byte is a blank (want_blank) or is not
// one, or size.
inline std::size_t find_blank_or_not(const char* text, std::size_t size, std::size_t i,
                                     bool want_blank) {
  while (i < size && (text[i] == ' ' || text[i] == '\t') != want_blank) ++i;
  return i;
}

// True when the 16 bytes from at on (a word byte) stay as they are when
// the words are joined by single spaces: they end in a word byte and hold
// no tab and no two blanks side by side.
inline bool plain_16(const char* text, std::size_t size, std::size_t at) {
  if (at + 16 > size || text[at + 15] == ' ') return false;
  for (std::size_t i = at; i < at + 16; ++i)
    if (text[i] == '\t' || (i > at && text[i] == ' ' && text[i - 1] == ' ')) return false;
  return true;
}

// True when text is empty or its words each follow exactly one space:
// rebuilding it from its words (as replacing word 1 does after the word)
// changes nothing.
inline bool single_spaced(const char* text, std::size_t size) {
  if (size == 0) return true;
  if (text[0] != ' ' || text[size - 1] == ' ') return false;
  for (std::size_t i = 1; i < size; ++i)
    if (text[i] == '\t' || (text[i] == ' ' && text[i - 1] == ' ')) return false;
  return true;
}

}  // namespace portable

#if defined(__SSE2__)
namespace sse2 {

namespace detail {

// Lead places among the 16 bytes at data.
template <std::size_t Words>
__m128i leads_16(const char* data, const __m128i (&first)[Words], const __m128i (&second)[Words]) {
  __m128i at0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  __m128i at3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + kSecondLeadByte));
  __m128i leads = _mm_setzero_si128();
  for (std::size_t w = 0; w < Words; ++w)
    leads = _mm_or_si128(
        leads, _mm_and_si128(_mm_cmpeq_epi8(at0, first[w]), _mm_cmpeq_epi8(at3, second[w])));
  return leads;
}

template <std::size_t Words>
void broadcast(const LeadBytes& lead, __m128i (&first)[Words], __m128i (&second)[Words]) {
  for (std::size_t w = 0; w < Words; ++w) {
    first[w] = _mm_set1_epi8(lead.first[w]);
    second[w] = _mm_set1_epi8(lead.second[w]);
  }
}

inline unsigned mask_of(__m128i found) { return static_cast<unsigned>(_mm_movemask_epi8(found)); }

}  // namespace detail

template <std::size_t Words>
ByteMasks classify_64(const char* data, const LeadBytes& lead) {
  __m128i first[Words], second[Words];
  detail::broadcast(lead, first, second);
  const __m128i lf = _mm_set1_epi8('\n');
  ByteMasks masks;
  for (int i = 0; i < 4; ++i) {
    const char* at = data + 16 * i;
    __m128i ends = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), lf);
    __m128i leads = detail::leads_16(at, first, second);
    int shift = 16 * i;
    masks.line_ends |= std::uint64_t{detail::mask_of(ends)} << shift;
    masks.leads |= std::uint64_t{detail::mask_of(leads)} << shift;
  }
  return masks;
}

inline std::uint64_t line_ends_64(const char* data) {
  const __m128i lf = _mm_set1_epi8('\n');
  std::uint64_t ends = 0;
  for (int i = 0; i < 4; ++i) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i));
    ends |= std::uint64_t{detail::mask_of(_mm_cmpeq_epi8(bytes, lf))} << (16 * i);
  }
  return ends;
}

// Lines are short: a loop of 16-byte compares costs less than memchr.
inline const char* find_line_end(const char* from, const char* end) {
  const __m128i lf = _mm_set1_epi8('\n');
  for (; from < end; from += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    if (unsigned found = detail::mask_of(_mm_cmpeq_epi8(bytes, lf))) {
      const char* at = from + std::countr_zero(found);
      return at < end ? at : nullptr;
    }
  }
  return nullptr;
}

// 16 bytes at a time while they last.
inline std::size_t find_blank_or_not(const char* text, std::size_t size, std::size_t i,
                                     bool want_blank) {
  const unsigned flip = want_blank ? 0u : 0xffffu;
  for (; i + 16 <= size; i += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                  _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
    if (unsigned found = detail::mask_of(blanks) ^ flip)
      return i + static_cast<std::size_t>(std::countr_zero(found));
  }
  return portable::find_blank_or_not(text, size, i, want_blank);
}

inline bool plain_16(const char* text, std::size_t size, std::size_t at) {
  if (at + 16 > size) return false;
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
  unsigned spaces = detail::mask_of(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')));
  unsigned tabs = detail::mask_of(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
  return tabs == 0 && (spaces & (spaces << 1)) == 0 && (spaces & 0x8000u) == 0;
}

inline bool single_spaced(const char* text, std::size_t size) {
  if (size == 0) return true;
  if (text[0] != ' ' || text[size - 1] == ' ') return false;
  unsigned space_before = 0;  // bit 0: the byte before the chunk is a space
  std::size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    unsigned spaces = detail::mask_of(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')));
    unsigned tabs = detail::mask_of(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
    if (tabs != 0 || (spaces & ((spaces << 1) | space_before)) != 0) return false;
    space_before = spaces >> 15;
  }
  for (i = i > 0 ? i : 1; i < size; ++i)
    if (text[i] == '\t' || (text[i] == ' ' && text[i - 1] == ' ')) return false;
  return true;
}

}  // namespace sse2
namespace per_line = sse2;
#else
namespace per_line = portable;
#endif

// The variant the product uses.
using per_line::classify_64;
using per_line::find_blank_or_not;
using per_line::find_line_end;
using per_line::line_ends_64;
using per_line::plain_16;
using per_line::single_spaced;

}  // namespace vorlix::scan
