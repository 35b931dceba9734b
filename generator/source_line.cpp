#include "source_line.h"

#include <bit>
#include <cstring>
#include <functional>
#include <string>

#include "scan/per_line.h"

namespace vorlix {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The first offset from i on whose byte is a blank (want_blank) or is not
// one, or text.size().
std::size_t find_blank_or_not(std::string_view text, std::size_t i, bool want_blank) {
  return scan::find_blank_or_not(text.data(), text.size(), i, want_blank);
}

// The n-th blank-separated word of text (from 1), or "" beyond the last.
std::string_view nth_word(std::string_view text, std::size_t n) {
  std::size_t i = 0, size = text.size();
  for (;;) {
    i = find_blank_or_not(text, i, false);
    if (i == size) return {};
    std::size_t start = i;
    i = find_blank_or_not(text, i, true);
    if (--n == 0) return text.substr(start, i - start);
  }
}

constexpr std::size_t kNoWordLimit = static_cast<std::size_t>(-1);

std::size_t count_words(std::string_view text, std::size_t stop_after) {
  std::size_t count = 0, i = 0, size = text.size();
  while (count <= stop_after) {
    i = find_blank_or_not(text, i, false);
    if (i == size) break;
    ++count;
    i = find_blank_or_not(text, i, true);
  }
  return count;
}

// Writes the words of text, each behind one space, to out (which has room
// for text.size() bytes); returns how many bytes that is.
std::size_t join_words(std::string_view text, char* out) {
  std::size_t length = 0, i = 0, size = text.size();
  bool space_due = false;
  while (i < size) {
    char c = text[i];
    if (is_blank(c)) {
      space_due = true;
      ++i;
      continue;
    }
    if (space_due) {
      out[length++] = ' ';
      space_due = false;
    }
    // Inside a word: 16 bytes that need no blank changed are copied whole.
    if (scan::plain_16(text.data(), size, i)) {
      std::memcpy(out + length, text.data() + i, 16);
      length += 16;
      i += 16;
      continue;
    }
    out[length++] = c;
    ++i;
  }
  return length;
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

bool SourceLine::next_with_word1(const LineFilter& filter) {
  while (!at_end_) {
    number_ += reader_->pass_lines(filter, kShortestOverLimit);
    if (!next()) return false;
    if (text_.size() >= kShortestOverLimit) return true;
    // Finding word 1 derives no words: the word limit waits for word().
    word1_ = nth_word(text_, 1);
    word1_known_ = true;
    if (filter.holds(word1_)) return true;
  }
  return false;
}

void SourceLine::derive_words() {
  if (words_derived_) return;
  if (text_.size() >= kShortestOverLimit && count_words(text_, kWordLimit) > kWordLimit)
    diagnostics_.fail("Too many fields (LIMIT: " + std::to_string(kWordLimit) + ")");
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
  return word1_.empty() && !word1_replaced_ ? std::string_view()
                                            : nth_word(text_.substr(after_word1()), n - 1);
}

std::string_view SourceLine::peek_word(std::size_t n) const { return nth_word(text_, n); }

std::size_t SourceLine::word_count() {
  derive_words();
  if (word1_replaced_) return 1 + count_words(text_.substr(after_word1()), kNoWordLimit);
  return count_words(text_, kNoWordLimit);
}

void SourceLine::fail_record_too_long() const {
  diagnostics_.fail("Record too long (LIMIT: " + std::to_string(kLineBufferSize) + " bytes)");
}

std::size_t SourceLine::after_word1() const {
  return static_cast<std::size_t>(word1_.data() - text_.data()) + word1_.size();
}

char* SourceLine::spare_buffer() {
  // Rebuilding reads the old text while writing the new one: use the buffer
  // that does not hold the current text (which may start inside it).
  const char* at = text_.data();
  std::less<const char*> before;  // a total order, also for unrelated pointers
  bool in_first = !before(at, edit_[0]) && before(at, edit_[0] + kLineBufferSize);
  return in_first ? edit_[1] : edit_[0];
}

void SourceLine::replace_word1(std::string_view value) {
  std::string_view old_word1 = word(1);
  std::string_view rest = old_word1.empty() && !word1_replaced_
                              ? std::string_view()  // a line without words
                              : text_.substr(after_word1());
  if (scan::single_spaced(rest.data(), rest.size())) {
    // The words after word 1 already stand as the rebuilt text has them.
    if (value.size() + rest.size() >= kLineBufferSize) fail_record_too_long();
    if (value.empty()) {
      text_ = rest;  // in place: nothing is copied
    } else {
      char* out = spare_buffer();
      std::memcpy(out, value.data(), value.size());
      // A line without words has no text behind word 1, not even a pointer.
      if (!rest.empty()) std::memcpy(out + value.size(), rest.data(), rest.size());
      text_ = std::string_view(out, value.size() + rest.size());
    }
  } else {
    char* out = spare_buffer();
    if (value.size() >= kLineBufferSize) fail_record_too_long();
    std::memcpy(out, value.data(), value.size());
    std::size_t length = value.size();
    if (value.size() + rest.size() < kLineBufferSize) {
      length += join_words(rest, out + length);  // nothing can reach the limit
    } else {
      for (std::size_t i = find_blank_or_not(rest, 0, false); i < rest.size();) {
        std::size_t word_end = find_blank_or_not(rest, i, true);
        std::size_t size = word_end - i;
        if (length + 1 + size >= kLineBufferSize) fail_record_too_long();
        out[length] = ' ';
        std::memcpy(out + length + 1, rest.data() + i, size);
        length += 1 + size;
        i = find_blank_or_not(rest, word_end, false);
      }
    }
    text_ = std::string_view(out, length);
  }
  word1_ = text_.substr(0, value.size());
  word1_known_ = word1_replaced_ = true;
}

void SourceLine::replace_text(std::string_view value) {
  if (value.size() >= kLineBufferSize) fail_record_too_long();
  char* out = spare_buffer();
  std::memmove(out, value.data(), value.size());
  text_ = std::string_view(out, value.size());
  words_derived_ = word1_known_ = word1_replaced_ = false;
  derive_words();
}

}  // namespace vorlix
