// The current source line: its text, its words (split only when asked for)
// and its line number, with the two ways the rules change it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fatal.h"
#include "line_filter.h"
#include "line_reader.h"

namespace vorlix {

inline constexpr std::size_t kWordLimit = 4000;
// Fewer bytes than this cannot hold more words than the limit.
inline constexpr std::size_t kShortestOverLimit = 2 * kWordLimit + 1;

class SourceLine {
 public:
  SourceLine(const Diagnostics& diagnostics, LineReader* reader)
      : diagnostics_(diagnostics), reader_(reader) {}
  SourceLine(const SourceLine&) = delete;
  SourceLine& operator=(const SourceLine&) = delete;

  // Reads the next line; false at end of input, after which the line is empty.
  bool next();

  // Like next(), but passes over the lines whose word 1 is none of the
  // filter's words; lines of kShortestOverLimit bytes or more are never
  // passed over, so that the word limit is applied to every line read this way.
  bool next_with_word1(const LineFilter& filter);

  std::string_view text() const { return text_; }
  // 64 bits everywhere: a source may have more lines than a 32-bit long counts.
  std::uint64_t number() const { return number_; }
  const std::uint64_t* number_address() const { return &number_; }

  // Word n (from 1); the empty text beyond the last word.
  std::string_view word(std::size_t n);
  // Word n of the text as it stands, without the word limit: a look at a
  // line that must not end the run (the limit applies when a rule reads it).
  std::string_view peek_word(std::size_t n) const;
  std::size_t word_count();

  // Word 1 becomes value; the text is rebuilt from all words joined by one
  // blank. Words after word 1 that already stand one blank apart are not
  // copied when the value is empty.
  void replace_word1(std::string_view value);
  // The text becomes value; its words are derived at once.
  void replace_text(std::string_view value);

 private:
  void derive_words();
  std::size_t after_word1() const;
  char* spare_buffer();
  [[noreturn]] void fail_record_too_long() const;

  const Diagnostics& diagnostics_;
  LineReader* reader_;
  std::string_view text_;
  std::uint64_t number_ = 0;
  bool words_derived_ = false;
  bool at_end_ = false;
  // Word 1 once found; after replace_word1 it is exactly the value given,
  // at the start of the rebuilt text.
  std::string_view word1_;
  bool word1_known_ = false;
  bool word1_replaced_ = false;
  char edit_[2][kLineBufferSize];
};

}  // namespace vorlix
