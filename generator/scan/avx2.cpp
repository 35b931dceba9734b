// The AVX2 variant: 32 bytes at a time, chosen where the processor has AVX2.
#include "scan/variants.h"

#if VORLIX_SCAN_AVX2
#include <immintrin.h>

#include <bit>

namespace vorlix::scan {
namespace {

#define VORLIX_AVX2_FUNCTION __attribute__((target("avx2")))

// The loop for a lead of Words trigger words.
struct QuietWords {
  template <std::size_t Words>
  static VORLIX_AVX2_FUNCTION std::size_t run(const char* data, std::size_t at, std::size_t limit,
                                              const LeadBytes& lead, std::size_t* line_ends) {
    const __m256i lf = _mm256_set1_epi8('\n');
    __m256i first[Words], second[Words];
    for (std::size_t w = 0; w < Words; ++w) {
      first[w] = _mm256_set1_epi8(lead.first[w]);
      second[w] = _mm256_set1_epi8(lead.second[w]);
    }
    __m256i counts = _mm256_setzero_si256();  // LFs so far, in four 64-bit parts
    for (; at + 64 <= limit; at += 64) {
      __m256i ends_sum = _mm256_setzero_si256(), ends_any = ends_sum, leads_any = ends_sum;
      for (int i = 0; i < 2; ++i) {
        const char* chunk = data + at + 32 * i;
        __m256i at0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chunk));
        __m256i at3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chunk + kSecondLeadByte));
        __m256i ends = _mm256_cmpeq_epi8(at0, lf);
        ends_any = _mm256_or_si256(ends_any, ends);
        ends_sum = _mm256_sub_epi8(ends_sum, ends);  // each LF compares as -1
        for (std::size_t w = 0; w < Words; ++w)
          leads_any =
              _mm256_or_si256(leads_any, _mm256_and_si256(_mm256_cmpeq_epi8(at0, first[w]),
                                                          _mm256_cmpeq_epi8(at3, second[w])));
      }
      if (_mm256_movemask_epi8(leads_any) != 0 || _mm256_movemask_epi8(ends_any) == 0) break;
      counts = _mm256_add_epi64(counts, _mm256_sad_epu8(ends_sum, _mm256_setzero_si256()));
    }
    // Unaligned: the 32-bit Windows ABI does not align the stack for alignas(32).
    std::uint64_t parts[4];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(parts), counts);
    *line_ends += static_cast<std::size_t>(parts[0] + parts[1] + parts[2] + parts[3]);
    return at;
  }
};

// 64 bytes at a time, then the portable loop for the rest.
VORLIX_AVX2_FUNCTION std::size_t find_special_byte(const char* data, std::size_t size) {
  const __m256i cr = _mm256_set1_epi8('\r'), sub = _mm256_set1_epi8(26);
  const __m256i zero = _mm256_setzero_si256();
  auto special = [&](const char* at) VORLIX_AVX2_FUNCTION {
    __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, cr), _mm256_cmpeq_epi8(bytes, sub)),
        _mm256_cmpeq_epi8(bytes, zero));
  };
  std::size_t at = 0;
  for (; at + 64 <= size; at += 64) {
    __m256i low = special(data + at), high = special(data + at + 32);
    if (_mm256_testz_si256(_mm256_or_si256(low, high), _mm256_or_si256(low, high))) continue;
    std::uint64_t mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
                         std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))}
                             << 32;
    return at + static_cast<std::size_t>(std::countr_zero(mask));
  }
  return at + kPortableLoops.find_special_byte(data + at, size - at);
}

// The lanes from `first` on.
VORLIX_AVX2_FUNCTION inline __m256i lanes_from(std::size_t first) {
  const __m256i lane = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                        17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  return _mm256_cmpgt_epi8(lane, _mm256_set1_epi8(static_cast<char>(first - 1)));
}

VORLIX_AVX2_FUNCTION int lanes_total(__m256i counts) {
  __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());  // four 16-bit sums
  __m128i low = _mm256_castsi256_si128(sums), high = _mm256_extracti128_si256(sums, 1);
  return _mm_cvtsi128_si32(low) + _mm_extract_epi16(low, 4) + _mm_cvtsi128_si32(high) +
         _mm_extract_epi16(high, 4);
}

// The SSE2 variant's loop with 32-byte vectors, and without copying: the
// last chunk is loaded so that it ends with the text, its lanes already
// looked at left out; a text of 16 to 31 bytes fills a chunk with its first
// and its last 16 bytes; a shorter one is read one byte at a time.
VORLIX_AVX2_FUNCTION void add_marks(const char* data, std::size_t size, TextMarks* marks) {
  if (size < 16) {
    add_marks_bytewise(std::string_view(data, size), marks);
    return;
  }
  const __m256i kOpenBrace = _mm256_set1_epi8('{'), kCloseBrace = _mm256_set1_epi8('}');
  const __m256i kOpenParen = _mm256_set1_epi8('('), kCloseParen = _mm256_set1_epi8(')');
  const __m256i kEqual = _mm256_set1_epi8('='), kSemicolon = _mm256_set1_epi8(';');
  const __m256i kEveryLane = _mm256_set1_epi8(-1);
  __m256i open_braces = _mm256_setzero_si256(), close_braces = open_braces;
  __m256i open_parens = open_braces, close_parens = open_braces;
  std::int64_t closing_total = 0;
  int chunks = 0;
  bool firsts_found = false;
  auto sum_lanes = [&]() VORLIX_AVX2_FUNCTION {
    int closing = lanes_total(close_braces);
    marks->braces += lanes_total(open_braces) - closing;
    closing_total += closing;
    marks->parens += lanes_total(open_parens) - lanes_total(close_parens);
    open_braces = close_braces = open_parens = close_parens = _mm256_setzero_si256();
    chunks = 0;
  };
  // Lane i of bytes is the byte at offset low + i of the text for i < 16,
  // high + i - 16 above; only the lanes set in keep count.
  auto add_chunk = [&](__m256i bytes, __m256i keep, std::size_t low,
                       std::size_t high) VORLIX_AVX2_FUNCTION {
    __m256i opening = _mm256_and_si256(_mm256_cmpeq_epi8(bytes, kOpenBrace), keep);
    __m256i closing = _mm256_and_si256(_mm256_cmpeq_epi8(bytes, kCloseBrace), keep);
    __m256i opening_paren = _mm256_and_si256(_mm256_cmpeq_epi8(bytes, kOpenParen), keep);
    __m256i closing_paren = _mm256_and_si256(_mm256_cmpeq_epi8(bytes, kCloseParen), keep);
    if (!firsts_found) {
      auto bits = [](__m256i found) VORLIX_AVX2_FUNCTION {
        return static_cast<unsigned>(_mm256_movemask_epi8(found));
      };
      auto offset = [&](int lane) {
        return lane < 16 ? low + static_cast<std::size_t>(lane)
                         : high + static_cast<std::size_t>(lane - 16);
      };
      unsigned equals = bits(_mm256_and_si256(_mm256_cmpeq_epi8(bytes, kEqual), keep));
      unsigned semicolons = bits(_mm256_and_si256(_mm256_cmpeq_epi8(bytes, kSemicolon), keep));
      if (equals != 0 && marks->equal == TextMarks::kNone) {
        int lane = std::countr_zero(equals);
        unsigned before = (1u << lane) - 1;
        sum_lanes();  // the parentheses of the chunks before this one
        marks->equal = offset(lane);
        marks->parens_before_equal = marks->parens + set_bits(bits(opening_paren) & before) -
                                     set_bits(bits(closing_paren) & before);
      }
      if (semicolons != 0 && marks->semicolon == TextMarks::kNone)
        marks->semicolon = offset(std::countr_zero(semicolons));
      firsts_found = marks->equal != TextMarks::kNone && marks->semicolon != TextMarks::kNone;
    }
    // Each match is -1 in its lane: subtracting counts it.
    open_braces = _mm256_sub_epi8(open_braces, opening);
    close_braces = _mm256_sub_epi8(close_braces, closing);
    open_parens = _mm256_sub_epi8(open_parens, opening_paren);
    close_parens = _mm256_sub_epi8(close_parens, closing_paren);
    if (++chunks == 255) sum_lanes();
  };
  if (size < 32) {
    // Lanes 16 to 31 hold the last 16 bytes; those the first 16 hold already
    // are left out.
    __m256i bytes = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(data + size - 16),
                                        reinterpret_cast<const __m128i*>(data));
    __m256i keep = _mm256_or_si256(lanes_from(48 - size), _mm256_setr_epi64x(-1, -1, 0, 0));
    add_chunk(bytes, keep, 0, size - 16);
  } else {
    std::size_t at = 0;
    for (; at + 32 <= size; at += 32)
      add_chunk(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at)), kEveryLane, at,
                at + 16);
    if (at < size) {
      std::size_t base = size - 32;
      add_chunk(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + base)),
                lanes_from(at - base), base, base + 16);
    }
  }
  sum_lanes();
  marks->close_brace = marks->close_brace || closing_total > 0;
}

#undef VORLIX_AVX2_FUNCTION

}  // namespace

const Loops kAvx2Loops{"avx2", skip_quiet_words_by_count<QuietWords>, find_special_byte, add_marks};

}  // namespace vorlix::scan
#endif
