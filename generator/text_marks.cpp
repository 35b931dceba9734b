#include "text_marks.h"

#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vector_support.h"

namespace vorlix {
namespace {

// Used by the vector paths only, which a build may leave out.
[[maybe_unused]] int set_bits(unsigned mask) {
  int count = 0;
  for (; mask != 0; mask &= mask - 1) ++count;  // marks are few: a loop beats a table
  return count;
}

// The marks of text added to *marks, one byte at a time; *space tells
// whether the byte before the text was a space.
void add_marks_bytewise(std::string_view text, TextMarks* marks, bool* space) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool is_space = false;
    switch (c) {
      case '{':
        ++marks->braces;
        break;
      case '}':
        --marks->braces;
        marks->close_brace = true;
        break;
      case '(':
        ++marks->parens;
        break;
      case ')':
        --marks->parens;
        break;
      case '=':
        if (marks->equal == TextMarks::kNone) {
          marks->equal = i;
          marks->parens_before_equal = marks->parens;
        }
        break;
      case ';':
        if (marks->semicolon == TextMarks::kNone) marks->semicolon = i;
        break;
      case ' ':
        if (*space) marks->single_spaced = false;
        is_space = true;
        break;
      case '\t':
        marks->single_spaced = false;
        break;
      default:
        break;
    }
    *space = is_space;
  }
}

// The marks the chunk loops leave for the end.
void finish_marks(std::string_view text, TextMarks* marks) {
  if (text.front() != ' ' || text.back() == ' ') marks->single_spaced = false;
  if (marks->equal == TextMarks::kNone) marks->parens_before_equal = marks->parens;
}

// Both chunk loops: the bytes are looked at in chunks of 16 or 32 (the
// 16-byte loop copies a last part of fewer into a chunk of its own, with
// zeros behind it; the 32-byte loop loads it in place). The brackets are counted per byte lane and
// summed every 255 chunks (and where the first '=' needs the count so far); the first '=' and ';'
// are looked for only until both are found. Tabs and spaces after spaces are gathered in one
// vector.

#if defined(__SSE2__)
int lanes_total(__m128i counts) {
  __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());  // two 16-bit sums
  return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
}

void add_marks_16(const char* data, std::size_t size, TextMarks* marks) {
  const __m128i kSpace = _mm_set1_epi8(' '), kTab = _mm_set1_epi8('\t');
  const __m128i kOpenBrace = _mm_set1_epi8('{'), kCloseBrace = _mm_set1_epi8('}');
  const __m128i kOpenParen = _mm_set1_epi8('('), kCloseParen = _mm_set1_epi8(')');
  const __m128i kEqual = _mm_set1_epi8('='), kSemicolon = _mm_set1_epi8(';');
  __m128i open_braces = _mm_setzero_si128(), close_braces = open_braces;
  __m128i open_parens = open_braces, close_parens = open_braces;
  __m128i irregular = open_braces;  // tabs and spaces after spaces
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
    __m128i spaces = _mm_cmpeq_epi8(bytes, kSpace);
    // Each lane's byte before; for lane 0 the last byte of the chunk before.
    int space_before = base > 0 && data[base - 1] == ' ' ? 0xff : 0;
    __m128i spaces_before =
        _mm_or_si128(_mm_slli_si128(spaces, 1), _mm_cvtsi32_si128(space_before));
    irregular = _mm_or_si128(
        irregular, _mm_or_si128(_mm_cmpeq_epi8(bytes, kTab), _mm_and_si128(spaces, spaces_before)));
    __m128i opening = _mm_cmpeq_epi8(bytes, kOpenBrace);
    __m128i closing = _mm_cmpeq_epi8(bytes, kCloseBrace);
    __m128i opening_paren = _mm_cmpeq_epi8(bytes, kOpenParen);
    __m128i closing_paren = _mm_cmpeq_epi8(bytes, kCloseParen);
    if (!firsts_found) {
      auto bits = [](__m128i found) { return static_cast<unsigned>(_mm_movemask_epi8(found)); };
      unsigned equals = bits(_mm_cmpeq_epi8(bytes, kEqual));
      unsigned semicolons = bits(_mm_cmpeq_epi8(bytes, kSemicolon));
      if (equals != 0 && marks->equal == TextMarks::kNone) {
        int lane = std::countr_zero(equals);
        unsigned before = (1u << lane) - 1;
        sum_lanes();  // the parentheses of the chunks before this one
        marks->equal = base + static_cast<std::size_t>(lane);
        marks->parens_before_equal = marks->parens + set_bits(bits(opening_paren) & before) -
                                     set_bits(bits(closing_paren) & before);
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
  if (_mm_movemask_epi8(irregular) != 0) marks->single_spaced = false;
}
#endif

#if VORLIX_AVX2
// The lanes from `first` on.
__attribute__((target("avx2"))) inline __m256i lanes_from(std::size_t first) {
  const __m256i lane = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                        17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  return _mm256_cmpgt_epi8(lane, _mm256_set1_epi8(static_cast<char>(first - 1)));
}

__attribute__((target("avx2"))) int lanes_total_avx2(__m256i counts) {
  __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());  // four 16-bit sums
  __m128i low = _mm256_castsi256_si128(sums), high = _mm256_extracti128_si256(sums, 1);
  return _mm_cvtsi128_si32(low) + _mm_extract_epi16(low, 4) + _mm_cvtsi128_si32(high) +
         _mm_extract_epi16(high, 4);
}

// The 16-byte loop with 32-byte vectors, and without copying: the last
// chunk is loaded so that it ends with the text, its lanes already looked at
// left out; a text of 16 to 31 bytes fills a chunk with its first and its
// last 16 bytes; a shorter one is read one byte at a time.
__attribute__((target("avx2"))) void add_marks_32(const char* data, std::size_t size,
                                                  TextMarks* marks) {
  if (size < 16) {
    bool space = false;
    add_marks_bytewise(std::string_view(data, size), marks, &space);
    return;
  }
  const __m256i kSpace = _mm256_set1_epi8(' '), kTab = _mm256_set1_epi8('\t');
  const __m256i kOpenBrace = _mm256_set1_epi8('{'), kCloseBrace = _mm256_set1_epi8('}');
  const __m256i kOpenParen = _mm256_set1_epi8('('), kCloseParen = _mm256_set1_epi8(')');
  const __m256i kEqual = _mm256_set1_epi8('='), kSemicolon = _mm256_set1_epi8(';');
  const __m256i kEveryLane = _mm256_set1_epi8(-1);
  __m256i open_braces = _mm256_setzero_si256(), close_braces = open_braces;
  __m256i open_parens = open_braces, close_parens = open_braces;
  __m256i irregular = open_braces;  // tabs and spaces after spaces
  std::int64_t closing_total = 0;
  int chunks = 0;
  bool firsts_found = false;
  auto sum_lanes = [&]() __attribute__((target("avx2"))) {
    int closing = lanes_total_avx2(close_braces);
    marks->braces += lanes_total_avx2(open_braces) - closing;
    closing_total += closing;
    marks->parens += lanes_total_avx2(open_parens) - lanes_total_avx2(close_parens);
    open_braces = close_braces = open_parens = close_parens = _mm256_setzero_si256();
    chunks = 0;
  };
  // Lane i of bytes is the byte at offset low + i of the text for i < 16,
  // high + i - 16 above; only the lanes set in keep count.
  auto add_chunk = [&](__m256i bytes, __m256i keep, std::size_t low, std::size_t high)
      __attribute__((target("avx2"))) {
    __m256i spaces = _mm256_cmpeq_epi8(bytes, kSpace);
    // Each lane's byte before (across the two halves); for lane 0 the last
    // byte of the chunk before.
    long long space_before = low > 0 && data[low - 1] == ' ' ? 0xff : 0;
    __m256i shifted =
        _mm256_alignr_epi8(spaces, _mm256_permute2x128_si256(spaces, spaces, 0x08), 15);
    __m256i spaces_before = _mm256_or_si256(shifted, _mm256_setr_epi64x(space_before, 0, 0, 0));
    __m256i blanks_out_of_place =
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, kTab), _mm256_and_si256(spaces, spaces_before));
    irregular = _mm256_or_si256(irregular, _mm256_and_si256(blanks_out_of_place, keep));
    __m256i opening = _mm256_and_si256(_mm256_cmpeq_epi8(bytes, kOpenBrace), keep);
    __m256i closing = _mm256_and_si256(_mm256_cmpeq_epi8(bytes, kCloseBrace), keep);
    __m256i opening_paren = _mm256_and_si256(_mm256_cmpeq_epi8(bytes, kOpenParen), keep);
    __m256i closing_paren = _mm256_and_si256(_mm256_cmpeq_epi8(bytes, kCloseParen), keep);
    if (!firsts_found) {
      auto bits = [](__m256i found) __attribute__((target("avx2"))) {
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
  if (_mm256_movemask_epi8(irregular) != 0) marks->single_spaced = false;
}
#endif

using ChunkLoop = void (*)(const char* data, std::size_t size, TextMarks* marks);

ChunkLoop fastest_chunk_loop() {
#if VORLIX_AVX2
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return add_marks_32;
#endif
#if defined(__SSE2__)
  return add_marks_16;
#else
  return [](const char* data, std::size_t size, TextMarks* marks) {
    bool space = false;
    add_marks_bytewise(std::string_view(data, size), marks, &space);
  };
#endif
}

}  // namespace

TextMarks marks_of_bytewise(std::string_view text) {
  TextMarks marks;
  if (text.empty()) return marks;
  bool space = false;
  add_marks_bytewise(text, &marks, &space);
  finish_marks(text, &marks);
  return marks;
}

TextMarks marks_of_baseline(std::string_view text) {
#if defined(__SSE2__)
  TextMarks marks;
  if (text.empty()) return marks;
  add_marks_16(text.data(), text.size(), &marks);
  finish_marks(text, &marks);
  return marks;
#else
  return marks_of_bytewise(text);
#endif
}

void find_marks(std::string_view text, TextMarks* marks) {
  static const ChunkLoop chunk_loop = fastest_chunk_loop();
  *marks = TextMarks();
  if (text.empty()) return;
  chunk_loop(text.data(), text.size(), marks);
  finish_marks(text, marks);
}

}  // namespace vorlix
