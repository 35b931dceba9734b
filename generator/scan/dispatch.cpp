// The one choice among the variants, made once at start-up.
#include <array>

#include "scan/variants.h"

namespace vorlix::scan {
namespace {

// Lists the loop variants this processor can run, in rising order of speed, and sends find_marks
// through the last one. The list and the choice are set during static initialization and only read
// afterwards.
struct Runnable {
  std::array<const Loops*, 3> variants{};
  std::size_t count = 0;
};

Runnable find_runnable() {
  Runnable runnable;
  runnable.variants[runnable.count++] = &kPortableLoops;
#if defined(__SSE2__)
  runnable.variants[runnable.count++] = &kSse2Loops;
#endif
#if VORLIX_SCAN_AVX2
  // Needed because this runs during static initialization, possibly before the runtime has filled
  // the data the next call reads.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) runnable.variants[runnable.count++] = &kAvx2Loops;
#endif
  return runnable;
}

// Set before main(); read without the guard a function-local static costs.
const Runnable runnable = find_runnable();
// Must stay below runnable: with count still 0, the index would wrap.
const Loops& chosen = *runnable.variants[runnable.count - 1];

void find_marks_with(const Loops& loops, std::string_view text, TextMarks* marks) {
  *marks = TextMarks();
  if (text.empty()) return;
  loops.add_marks(text.data(), text.size(), marks);
  // The loops leave this at 0 without a '=': for "f(a" it becomes 1.
  if (marks->equal == TextMarks::kNone) marks->parens_before_equal = marks->parens;
}

}  // namespace

const Loops& fastest() { return chosen; }

std::span<const Loops* const> runnable_variants() {
  return std::span<const Loops* const>(runnable.variants.data(), runnable.count);
}

TextMarks marks_with(const Loops& loops, std::string_view text) {
  TextMarks marks;
  find_marks_with(loops, text, &marks);
  return marks;
}

}  // namespace vorlix::scan

namespace vorlix {

void find_marks(std::string_view text, TextMarks* marks) {
  scan::find_marks_with(scan::chosen, text, marks);
}

}  // namespace vorlix
