// Text helpers for names and lines. Texts are bytes; substring takes
// 1-based positions, the matches of the patterns are 0-based offsets.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ascii.h"
#include "patterns.h"

namespace vorlix {

// Copy of text with a-z made capital; every other byte unchanged.
std::string strupper(std::string_view text);

// True when text contains needle (an empty needle is always found).
bool contains(std::string_view text, std::string_view needle);

// Bytes from 1-based start, at most count of them (count < 0: none),
// with start clamped into the text.
std::string_view substring(std::string_view text, long start, long count);
std::string_view substring(std::string_view text, long start);

// Replaces the first match of pattern in target; returns the count (0 or 1).
int first_substitution(Pattern pattern, std::string_view replacement, std::string* target);

// Replaces every non-overlapping match of an unanchored pattern (none of the
// patterns matches an empty text); returns the count.
int all_substitution(Pattern pattern, std::string_view replacement, std::string* target);

// True when text ends with the byte c.
inline bool ends_with(std::string_view text, char c) { return !text.empty() && text.back() == c; }

}  // namespace vorlix
