// The generator's fixed patterns, each a small scanner that finds exactly the
// leftmost-longest match of its expression.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorlix {

// A match as a 0-based offset and a length; length < 0 means no match.
struct Match {
  std::size_t offset = 0;
  long length = -1;
  explicit operator bool() const { return length >= 0; }
};

// A scanner: where its pattern first matches in a text.
using Pattern = Match (*)(std::string_view text);

// "^[A-Za-z]:" - a drive letter and its colon.
Match drive_prefix(std::string_view text);
// "^.*[\\/]" - everything up to the last slash or backslash.
Match directory_prefix(std::string_view text);
// "\..*" - the first full stop and all after it.
Match extension(std::string_view text);
// "[^\\/]*\." - the first path component holding a full stop, up to its last.
Match guard_base(std::string_view text);
// "[^A-Za-z]" - one byte that is not a letter.
Match non_letter(std::string_view text);
// "\.[cC](xx|pp)?" - a C or C++ source suffix.
Match source_suffix(std::string_view text);
// "^[a-z]+" - the leading run of small letters.
Match keyword_prefix(std::string_view text);
// "\"[A-Za-z_][A-Za-z0-9_]*.[Hh]\"" - a plain quoted header name.
Match quoted_header(std::string_view text);

}  // namespace vorlix
