#include "text.h"

#include <algorithm>
#include <cstring>

namespace vorlix {

std::string strupper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::int64_t bracecount(std::string_view text, char left, char right) {
  std::int64_t balance = 0;
  for (char c : text) balance += (c == left) - (c == right);
  return balance;
}

bool contains(std::string_view text, std::string_view needle) {
  return text.find(needle) != std::string_view::npos;
}

std::size_t position_of(std::string_view text, std::string_view needle) {
  std::size_t at = text.find(needle);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::string_view substring(std::string_view text, long start, long count) {
  long size = static_cast<long>(text.size());
  long offset = std::clamp(start - 1, 0L, size);
  long take = std::min(std::max(count, 0L), size - offset);
  return text.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(take));
}

std::string_view substring(std::string_view text, long start) {
  return substring(text, start, static_cast<long>(text.size()));
}

std::size_t split(std::string_view text, char separator, std::vector<std::string_view>* pieces) {
  // The text may be one of the pieces being replaced; views stay valid since
  // they point into the caller's storage, not into the list.
  std::string_view whole = text;
  pieces->clear();
  if (whole.empty()) return 0;
  std::size_t begin = 0;
  for (;;) {
    std::size_t at = whole.find(separator, begin);
    if (at == std::string_view::npos) {
      pieces->push_back(whole.substr(begin));
      return pieces->size();
    }
    pieces->push_back(whole.substr(begin, at - begin));
    begin = at + 1;
  }
}

std::string_view first_piece(std::string_view text, char separator) {
  return text.substr(0, text.find(separator));
}

namespace {

int substitute(Pattern pattern, std::string_view replacement, std::string* target, bool all) {
  std::string_view text = *target;
  std::string result;
  int count = 0;
  std::size_t done = 0;
  while (done <= text.size()) {
    Match match = pattern(text.substr(done));
    if (!match) break;
    result.append(text.substr(done, match.offset));
    result.append(replacement);
    ++count;
    done += match.offset + static_cast<std::size_t>(match.length);
    if (!all || done >= text.size()) break;
  }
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
