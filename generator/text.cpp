/*
 * Copies, searches, slices and rewrites byte strings. Slices are views and must not outlive the
 * caller's text. Both substitution calls share one loop, which moves its result into the target
 * last because it scans a view of that target.
 */
#include "text.h"

#include <algorithm>
#include <cstring>

namespace vorlix {

std::string strupper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = ascii_upper(c);
  return upper;
}

bool contains(std::string_view text, std::string_view needle) {
  return text.find(needle) != std::string_view::npos;
}

std::string_view substring(std::string_view text, long start, long count) {
  long size = static_cast<long>(text.size());
  // Start 0 acts as 1 without shortening count: ("abc", 0, 2) gives "ab", while start 9 gives an
  // empty view.
  long offset = std::clamp(start - 1, 0L, size);
  long take = std::min(std::max(count, 0L), size - offset);
  return text.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(take));
}

std::string_view substring(std::string_view text, long start) {
  return substring(text, start, static_cast<long>(text.size()));
}

namespace {

int substitute(Pattern pattern, std::string_view replacement, std::string* target, bool all) {
  std::string_view text = *target;
  std::string result;
  int count = 0;
  std::size_t done = 0;
  while (done <= text.size()) {
    // The pattern sees only the rest, so match.offset counts from done, not from the start of
    // text.
    Match match = pattern(text.substr(done));
    if (!match) break;
    result.append(text.substr(done, match.offset));
    result.append(replacement);
    ++count;
    done += match.offset + static_cast<std::size_t>(match.length);
    if (!all || done >= text.size()) break;
  }
  // With no match done is still 0, so the whole text is kept.
  result.append(text.substr(std::min(done, text.size())));
  *target = std::move(result);
  return count;
}

}  // namespace

int first_substitution(Pattern pattern, std::string_view replacement, std::string* target) {
  return substitute(pattern, replacement, target, false);
}

int all_substitution(Pattern pattern, std::string_view replacement, std::string* target) {
  return substitute(pattern, replacement, target, true);
}

}  // namespace vorlix
