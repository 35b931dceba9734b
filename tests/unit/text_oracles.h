// Plain definitions of what the scans compute, written for reading rather
// than speed: the tests hold the product's loops against them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vorlix::testing_support {

// Occurrences of left minus occurrences of right.
inline std::int64_t bracecount(std::string_view text, char left, char right) {
  std::int64_t balance = 0;
  for (char c : text) balance += (c == left) - (c == right);
  return balance;
}

// 1-based position of needle in text, 0 when absent; "" is found at 1.
inline std::size_t position_of(std::string_view text, std::string_view needle) {
  std::size_t at = text.find(needle);
  return at == std::string_view::npos ? 0 : at + 1;
}

// Pieces of text between separators; an empty text has none.
inline std::size_t split(std::string_view text, char separator,
                         std::vector<std::string_view>* pieces) {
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

// The text before the first separator (piece 1 of a split).
inline std::string_view first_piece(std::string_view text, char separator) {
  return text.substr(0, text.find(separator));
}

}  // namespace vorlix::testing_support
