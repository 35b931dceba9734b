#include "line_scan.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define VORLIX_X86 1
#endif

namespace vorlix {
namespace {

ByteMasks classify_bytewise(const char* data, LeadBytes lead) {
  ByteMasks masks;
  for (int i = 0; i < 64; ++i) {
    std::uint64_t bit = std::uint64_t{1} << i;
    char c = data[i];
    if (c == '\n') masks.line_ends |= bit;
    if (c == ' ' || c == '\t') masks.blanks |= bit;
    if (c == lead.first || c == lead.second) masks.leads |= bit;
  }
  return masks;
}

#if VORLIX_X86
__attribute__((target("sse2"))) ByteMasks classify_sse2(const char* data, LeadBytes lead) {
  const __m128i lf = _mm_set1_epi8('\n'), space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t');
  const __m128i first = _mm_set1_epi8(lead.first), second = _mm_set1_epi8(lead.second);
  ByteMasks masks;
  for (int i = 0; i < 4; ++i) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i));
    __m128i ends = _mm_cmpeq_epi8(chunk, lf);
    __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(chunk, space), _mm_cmpeq_epi8(chunk, tab));
    __m128i leads = _mm_or_si128(_mm_cmpeq_epi8(chunk, first), _mm_cmpeq_epi8(chunk, second));
    int shift = 16 * i;
    masks.line_ends |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(ends))} << shift;
    masks.blanks |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(blanks))} << shift;
    masks.leads |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(leads))} << shift;
  }
  return masks;
}

__attribute__((target("avx2"))) ByteMasks classify_avx2(const char* data, LeadBytes lead) {
  const __m256i lf = _mm256_set1_epi8('\n'), space = _mm256_set1_epi8(' '),
                tab = _mm256_set1_epi8('\t');
  const __m256i first = _mm256_set1_epi8(lead.first), second = _mm256_set1_epi8(lead.second);
  ByteMasks masks;
  for (int i = 0; i < 2; ++i) {
    __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32 * i));
    __m256i ends = _mm256_cmpeq_epi8(chunk, lf);
    __m256i blanks = _mm256_or_si256(_mm256_cmpeq_epi8(chunk, space), _mm256_cmpeq_epi8(chunk, tab));
    __m256i leads =
        _mm256_or_si256(_mm256_cmpeq_epi8(chunk, first), _mm256_cmpeq_epi8(chunk, second));
    int shift = 32 * i;
    masks.line_ends |= std::uint64_t{static_cast<unsigned>(_mm256_movemask_epi8(ends))} << shift;
    masks.blanks |= std::uint64_t{static_cast<unsigned>(_mm256_movemask_epi8(blanks))} << shift;
    masks.leads |= std::uint64_t{static_cast<unsigned>(_mm256_movemask_epi8(leads))} << shift;
  }
  return masks;
}
#endif

}  // namespace

Classifier fastest_classifier() {
#if VORLIX_X86
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return classify_avx2;
  if (__builtin_cpu_supports("sse2")) return classify_sse2;
#endif
  return classify_bytewise;
}

}  // namespace vorlix
