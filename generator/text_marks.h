// What the export rules look for in a line (its brace and parenthesis
// balances, its first '=' and ';', whether its blanks are single spaces),
// found in one pass over its bytes where they lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorlix {

struct TextMarks {
  static constexpr std::size_t kNone = std::string_view::npos;
  std::int64_t braces = 0;  // '{' minus '}'
  std::int64_t parens = 0;  // '(' minus ')'
  // '(' minus ')' before the first '=' (over the whole text when it has none)
  std::int64_t parens_before_equal = 0;
  std::size_t equal = kNone;      // offset of the first '='
  std::size_t semicolon = kNone;  // offset of the first ';'
  bool close_brace = false;       // a '}' anywhere
  // The text is empty or its words each follow exactly one space: rebuilding
  // it from its words (as replacing word 1 does after the word) changes nothing.
  bool single_spaced = true;
};

// With the widest vectors the processor has. find_marks sets all of *marks;
// a loop that looks at line after line uses it to fill one TextMarks in place.
void find_marks(std::string_view text, TextMarks* marks);
inline TextMarks marks_of(std::string_view text) {
  TextMarks marks;
  find_marks(text, &marks);
  return marks;
}

// The same with the 16-byte vectors every x86-64 processor has (one byte at a
// time elsewhere), and one byte at a time: the loops marks_of falls back on,
// and the references it is tested against.
TextMarks marks_of_baseline(std::string_view text);
TextMarks marks_of_bytewise(std::string_view text);

}  // namespace vorlix
