// The words that make a line worth a closer look when they are its word 1
// (words are separated by blanks and tabs), with what the line scan
// compares to find the places where one may begin.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "scan/scan.h"

namespace vorlix {

class LineFilter {
 public:
  // True for words the line scan can serve: one to scan::kMaxTriggerWords
  // of them, each longer than the offset of the second byte it compares.
  static constexpr bool serves(std::span<const std::string_view> words) {
    if (words.empty() || words.size() > scan::kMaxTriggerWords) return false;
    for (std::string_view word : words)
      if (word.size() <= scan::kSecondLeadByte) return false;
    return true;
  }

  // Made while compiling, so that words serves() refuses do not compile.
  consteval explicit LineFilter(std::span<const std::string_view> words) {
    if (!serves(words)) throw "the line scan cannot serve these words";
    for (std::string_view word : words) {
      words_[lead_.count] = word;
      lead_.first[lead_.count] = word[0];
      lead_.second[lead_.count] = word[scan::kSecondLeadByte];
      ++lead_.count;
    }
  }

  std::span<const std::string_view> words() const { return {words_.data(), lead_.count}; }
  const scan::LeadBytes& lead() const { return lead_; }

  // True when word is one of the words.
  bool holds(std::string_view word) const {
    for (std::string_view filter_word : words())
      if (word == filter_word) return true;
    return false;
  }

 private:
  std::array<std::string_view, scan::kMaxTriggerWords> words_{};
  scan::LeadBytes lead_{};
};

}  // namespace vorlix
