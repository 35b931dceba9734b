#include "source_line.h"

#include <cstring>

namespace vorlix {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The n-th blank-separated word of text (from 1), or "" beyond the last.
std::string_view nth_word(std::string_view text, std::size_t n) {
  std::size_t i = 0, size = text.size();
  for (;;) {
    while (i < size && is_blank(text[i])) ++i;
    if (i == size) return {};
    std::size_t start = i;
    while (i < size && !is_blank(text[i])) ++i;
    if (--n == 0) return text.substr(start, i - start);
  }
}

std::size_t count_words(std::string_view text, std::size_t stop_after) {
  std::size_t count = 0, i = 0, size = text.size();
  while (count <= stop_after) {
    while (i < size && is_blank(text[i])) ++i;
    if (i == size) break;
    ++count;
    while (i < size && !is_blank(text[i])) ++i;
  }
  return count;
}

}  // namespace

bool SourceLine::next() {
  words_derived_ = word1_known_ = word1_replaced_ = false;
  if (at_end_ || !reader_->next(&text_)) {
    at_end_ = true;
    text_ = {};
    return false;
  }
  ++number_;
  return true;
}

bool SourceLine::next_with_word1(const Word1Filter& filter) {
  while (!at_end_) {
    number_ += reader_->pass_lines(filter, kShortestOverLimit);
    if (!next()) return false;
    if (text_.size() >= kShortestOverLimit) return true;
    // Finding word 1 derives no words: the word limit waits for word().
    word1_ = nth_word(text_, 1);
    word1_known_ = true;
    if (word1_ == filter.first || word1_ == filter.second) return true;
  }
  return false;
}

void SourceLine::derive_words() {
  if (words_derived_) return;
  if (text_.size() >= kShortestOverLimit && count_words(text_, kWordLimit) > kWordLimit)
    diagnostics_.fail("Too many fields (LIMIT: 4000)");
  words_derived_ = true;
}

std::string_view SourceLine::word(std::size_t n) {
  derive_words();
  if (!word1_known_) {
    word1_ = nth_word(text_, 1);
    word1_known_ = true;
  }
  if (n == 1) return word1_;
  // Past word 1 the words are the same whether or not it was replaced.
  std::size_t after_word1 = static_cast<std::size_t>(word1_.data() - text_.data()) + word1_.size();
  return word1_.empty() && !word1_replaced_ ? std::string_view()
                                            : nth_word(text_.substr(after_word1), n - 1);
}

std::size_t SourceLine::word_count() {
  derive_words();
  if (word1_replaced_) return replaced_count_;
  return count_words(text_, static_cast<std::size_t>(-1));
}

char* SourceLine::spare_buffer() {
  // Rebuilding reads the old text while writing the new one: use the buffer
  // that does not hold the current text.
  return text_.data() == edit_[0] ? edit_[1] : edit_[0];
}

void SourceLine::replace_word1(std::string_view value) {
  std::string_view old_word1 = word(1);
  std::string_view rest =
      old_word1.empty() && !word1_replaced_
          ? std::string_view()  // a line without words
          : text_.substr(static_cast<std::size_t>(old_word1.data() - text_.data()) +
                         old_word1.size());
  char* out = spare_buffer();
  std::size_t length = 0, count = 1;
  auto append = [&](std::string_view piece) {
    if (length + piece.size() >= kLineBufferSize)
      diagnostics_.fail("Record too long (LIMIT: 20000 bytes)");
    std::memcpy(out + length, piece.data(), piece.size());
    length += piece.size();
  };
  append(value);
  for (std::size_t i = 0; i < rest.size();) {
    if (is_blank(rest[i])) {
      ++i;
      continue;
    }
    std::size_t start = i;
    while (i < rest.size() && !is_blank(rest[i])) ++i;
    append(" ");
    append(rest.substr(start, i - start));
    ++count;
  }
  text_ = std::string_view(out, length);
  word1_ = text_.substr(0, value.size());
  word1_known_ = word1_replaced_ = true;
  replaced_count_ = count;
}

void SourceLine::replace_text(std::string_view value) {
  if (value.size() >= kLineBufferSize) diagnostics_.fail("Record too long (LIMIT: 20000 bytes)");
  char* out = spare_buffer();
  std::memmove(out, value.data(), value.size());
  text_ = std::string_view(out, value.size());
  words_derived_ = word1_known_ = word1_replaced_ = false;
  derive_words();
}

}  // namespace vorlix
