// The SSE2 variant: 16 bytes at a time, wherever the compiler targets SSE2.
#include "scan/variants.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <bit>
#include <cstring>

#include "scan/per_line.h"

namespace vorlix::scan {
namespace {

using sse2::detail::mask_of;

// The loop for a lead of Words trigger words.
struct QuietWords {
  template <std::size_t Words>
  static std::size_t run(const char* data, std::size_t at, std::size_t limit, const LeadBytes& lead,
                         std::size_t* line_ends) {
    __m128i first[Words], second[Words];
    sse2::detail::broadcast(lead, first, second);
    const __m128i lf = _mm_set1_epi8('\n');
    __m128i counts = _mm_setzero_si128();  // LFs so far, in two 64-bit halves
    for (; at + 64 <= limit; at += 64) {
      __m128i ends_sum = _mm_setzero_si128(), ends_any = ends_sum, leads_any = ends_sum;
      for (int i = 0; i < 4; ++i) {
        const char* chunk = data + at + 16 * i;
        __m128i ends = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk)), lf);
        ends_any = _mm_or_si128(ends_any, ends);
        ends_sum = _mm_sub_epi8(ends_sum, ends);  // each LF compares as -1
        leads_any = _mm_or_si128(leads_any, sse2::detail::leads_16(chunk, first, second));
      }
      if (mask_of(leads_any) != 0 || mask_of(ends_any) == 0) break;
      counts = _mm_add_epi64(counts, _mm_sad_epu8(ends_sum, _mm_setzero_si128()));
    }
    std::uint64_t halves[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), counts);
    *line_ends += static_cast<std::size_t>(halves[0] + halves[1]);
    return at;
  }
};

std::size_t find_special_byte(const char* data, std::size_t size) {
  std::size_t at = 0;
  const __m128i cr = _mm_set1_epi8('\r'), sub = _mm_set1_epi8(26), zero = _mm_setzero_si128();
  for (; at + 16 <= size; at += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    __m128i found =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, sub)),
                     _mm_cmpeq_epi8(bytes, zero));
    if (unsigned mask = mask_of(found))
      return at + static_cast<std::size_t>(std::countr_zero(mask));
  }
  return at + kPortableLoops.find_special_byte(data + at, size - at);
}

int lanes_total(__m128i counts) {
  __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());  // two 16-bit sums
  return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
}

// The bytes are looked at in chunks of 16 (a last part of fewer is copied
// into a chunk of its own, with zeros behind it). The brackets are counted
// per byte lane and summed every 255 chunks (and where the first '=' needs
// the count so far); the first '=' and ';' are looked for only until both
// are found.
void add_marks(const char* data, std::size_t size, TextMarks* marks) {
  const __m128i kOpenBrace = _mm_set1_epi8('{'), kCloseBrace = _mm_set1_epi8('}');
  const __m128i kOpenParen = _mm_set1_epi8('('), kCloseParen = _mm_set1_epi8(')');
  const __m128i kEqual = _mm_set1_epi8('='), kSemicolon = _mm_set1_epi8(';');
  __m128i open_braces = _mm_setzero_si128(), close_braces = open_braces;
  __m128i open_parens = open_braces, close_parens = open_braces;
  std::int64_t closing_total = 0;
  int chunks = 0;
  bool firsts_found = false;
  auto sum_lanes = [&] {
    int closing = lanes_total(close_braces);
    marks->braces += lanes_total(open_braces) - closing;
    closing_total += closing;
    marks->parens += lanes_total(open_parens) - lanes_total(close_parens);
    open_braces = close_braces = open_parens = close_parens = _mm_setzero_si128();
    chunks = 0;
  };
  // The 16 bytes at chunk stand at offset base of the text.
  auto add_chunk = [&](const char* chunk, std::size_t base) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk));
    __m128i opening = _mm_cmpeq_epi8(bytes, kOpenBrace);
    __m128i closing = _mm_cmpeq_epi8(bytes, kCloseBrace);
    __m128i opening_paren = _mm_cmpeq_epi8(bytes, kOpenParen);
    __m128i closing_paren = _mm_cmpeq_epi8(bytes, kCloseParen);
    if (!firsts_found) {
      unsigned equals = mask_of(_mm_cmpeq_epi8(bytes, kEqual));
      unsigned semicolons = mask_of(_mm_cmpeq_epi8(bytes, kSemicolon));
      if (equals != 0 && marks->equal == TextMarks::kNone) {
        int lane = std::countr_zero(equals);
        unsigned before = (1u << lane) - 1;
        sum_lanes();  // the parentheses of the chunks before this one
        marks->equal = base + static_cast<std::size_t>(lane);
        marks->parens_before_equal = marks->parens + set_bits(mask_of(opening_paren) & before) -
                                     set_bits(mask_of(closing_paren) & before);
      }
      if (semicolons != 0 && marks->semicolon == TextMarks::kNone)
        marks->semicolon = base + static_cast<std::size_t>(std::countr_zero(semicolons));
      firsts_found = marks->equal != TextMarks::kNone && marks->semicolon != TextMarks::kNone;
    }
    // Each match is -1 in its lane: subtracting counts it.
    open_braces = _mm_sub_epi8(open_braces, opening);
    close_braces = _mm_sub_epi8(close_braces, closing);
    open_parens = _mm_sub_epi8(open_parens, opening_paren);
    close_parens = _mm_sub_epi8(close_parens, closing_paren);
    if (++chunks == 255) sum_lanes();
  };
  std::size_t at = 0;
  for (; at + 16 <= size; at += 16) add_chunk(data + at, at);
  if (at < size) {
    char last[16] = {};
    std::memcpy(last, data + at, size - at);
    add_chunk(last, at);
  }
  sum_lanes();
  marks->close_brace = closing_total > 0;
}

}  // namespace

const Loops kSse2Loops{"sse2", skip_quiet_words_by_count<QuietWords>, find_special_byte, add_marks};

}  // namespace vorlix::scan
#endif
