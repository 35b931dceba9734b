/*
 * Scans source text in 64-byte steps with AVX2 and chooses at run time between these loops and the
 * baseline ones from the header. Each of the two selector functions asks the processor once per
 * call and returns a plain function pointer, so callers hold the result and pay no check per
 * block. Both versions of a scan give the same results, so a change to one must be matched in the
 * other.
 */
#include "line_scan.h"

#include <bit>

#include "vector_support.h"

namespace vorlix {
namespace {

std::size_t skip_quiet_words_baseline(const char* data, std::size_t at, std::size_t limit,
                                      LeadBytes lead, std::size_t* line_ends) {
  return skip_quiet_words(data, at, limit, lead, line_ends);
}

#if VORLIX_AVX2
// The same loop as skip_quiet_words, 32 bytes at a time.
__attribute__((target("avx2"))) std::size_t skip_quiet_words_avx2(const char* data, std::size_t at,
                                                                  std::size_t limit, LeadBytes lead,
                                                                  std::size_t* line_ends) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i first0 = _mm256_set1_epi8(lead.first0), first3 = _mm256_set1_epi8(lead.first3);
  const __m256i second0 = _mm256_set1_epi8(lead.second0), second3 = _mm256_set1_epi8(lead.second3);
  __m256i counts = _mm256_setzero_si256();  // LFs so far, in four 64-bit parts
  for (; at + 64 <= limit; at += 64) {
    __m256i ends_sum = _mm256_setzero_si256(), ends_any = ends_sum, leads_any = ends_sum;
    for (int i = 0; i < 2; ++i) {
      const char* chunk = data + at + 32 * i;
      __m256i at0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chunk));
      // For the second half this load reaches byte 66 of the word, so kScanSlack bytes past limit
      // must be readable.
      __m256i at3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chunk + 3));
      __m256i ends = _mm256_cmpeq_epi8(at0, lf);
      ends_any = _mm256_or_si256(ends_any, ends);
      ends_sum = _mm256_sub_epi8(ends_sum, ends);  // each LF compares as -1
      __m256i first =
          _mm256_and_si256(_mm256_cmpeq_epi8(at0, first0), _mm256_cmpeq_epi8(at3, first3));
      __m256i second =
          _mm256_and_si256(_mm256_cmpeq_epi8(at0, second0), _mm256_cmpeq_epi8(at3, second3));
      leads_any = _mm256_or_si256(leads_any, _mm256_or_si256(first, second));
    }
    // Tested before the counts are added: the word that stops the loop adds nothing to *line_ends,
    // and the returned offset is its start.
    if (_mm256_movemask_epi8(leads_any) != 0 || _mm256_movemask_epi8(ends_any) == 0) break;
    // Sums each group of eight byte counters into a 64-bit part. A byte counter is at most 2 here,
    // one for each half, so it cannot overflow.
    counts = _mm256_add_epi64(counts, _mm256_sad_epu8(ends_sum, _mm256_setzero_si256()));
  }
  alignas(32) std::uint64_t parts[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(parts), counts);
  *line_ends += static_cast<std::size_t>(parts[0] + parts[1] + parts[2] + parts[3]);
  return at;
}
#endif

std::size_t find_special_byte_baseline(const char* data, std::size_t size) {
  return find_special_byte(data, size);
}

#if VORLIX_AVX2
// The same as find_special_byte, 64 bytes at a time.
__attribute__((target("avx2"))) std::size_t find_special_byte_avx2(const char* data,
                                                                   std::size_t size) {
  const __m256i cr = _mm256_set1_epi8('\r'), sub = _mm256_set1_epi8(26);
  const __m256i zero = _mm256_setzero_si256();
  // The lambda needs its own target attribute, as it does not take on that of the enclosing
  // function.
  auto special = [&](const char* at) __attribute__((target("avx2"))) {
    __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, cr), _mm256_cmpeq_epi8(bytes, sub)),
        _mm256_cmpeq_epi8(bytes, zero));
  };
  std::size_t at = 0;
  for (; at + 64 <= size; at += 64) {
    __m256i low = special(data + at), high = special(data + at + 32);
    if (_mm256_testz_si256(_mm256_or_si256(low, high), _mm256_or_si256(low, high))) continue;
    // The casts to 32 bits stop a set top bit from spreading into the upper half. A first hit at
    // byte 5 of high sets bit 37, so the result is at + 37.
    std::uint64_t mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
                         std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))}
                             << 32;
    return at + static_cast<std::size_t>(std::countr_zero(mask));
  }
  // Fewer than 64 bytes remain; with no hit the call returns size - at, which makes the sum size.
  return at + find_special_byte(data + at, size - at);
}
#endif

}  // namespace

SpecialByteFinder fastest_special_byte_finder() {
#if VORLIX_AVX2
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return find_special_byte_avx2;
#endif
  return find_special_byte_baseline;
}

QuietWordSkipper fastest_quiet_word_skipper() {
#if VORLIX_AVX2
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return skip_quiet_words_avx2;
#endif
  return skip_quiet_words_baseline;
}

}  // namespace vorlix
