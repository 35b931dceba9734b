// The ASCII character classes and letter case, whatever the locale: below
// the text helpers and the patterns, which both use them.
#pragma once

namespace vorlix {

// The letters a-z and A-Z.
inline bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The digits 0-9.
inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// c with A-Z made small; every other byte unchanged.
inline char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// c with a-z made capital; every other byte unchanged.
inline char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace vorlix
