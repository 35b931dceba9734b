// The loops that look at many bytes at once: the line scan (line ends and
// the places where a trigger word may begin), the search for the bytes the
// text-mode rules rewrite, and a line's marks. Each comes in a portable, an
// SSE2 and an AVX2 variant behind this one interface; fastest() chooses
// among them once, and nothing outside this folder tests a processor feature.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vorlix {

// What the export rules look for in a line: its brace and parenthesis
// balances, its first '=' and ';'.
struct TextMarks {
  static constexpr std::size_t kNone = std::string_view::npos;
  std::int64_t braces = 0;  // '{' minus '}'
  std::int64_t parens = 0;  // '(' minus ')'
  // '(' minus ')' before the first '=' (over the whole text when it has none)
  std::int64_t parens_before_equal = 0;
  std::size_t equal = kNone;      // offset of the first '='
  std::size_t semicolon = kNone;  // offset of the first ';'
  bool close_brace = false;       // a '}' anywhere
};

// The marks of text, with the fastest loop. find_marks sets all of *marks;
// a loop that looks at line after line uses it to fill one TextMarks in place.
void find_marks(std::string_view text, TextMarks* marks);
inline TextMarks marks_of(std::string_view text) {
  TextMarks marks;
  find_marks(text, &marks);
  return marks;
}

namespace scan {

// The most trigger words the line scan serves, and the second byte of each
// that it compares: a word needs more bytes than that offset.
inline constexpr std::size_t kMaxTriggerWords = 4;
inline constexpr std::size_t kSecondLeadByte = 3;

// The scans read this many bytes past the 64 they describe.
inline constexpr std::size_t kScanSlack = kSecondLeadByte;

// Bytes 0 and 3 of each trigger word: a place where both agree for one of
// them is a lead. Few other places in a source agree in both, so few lines
// need a closer look.
struct LeadBytes {
  std::size_t count = 0;  // 1 to kMaxTriggerWords
  std::array<char, kMaxTriggerWords> first{};
  std::array<char, kMaxTriggerWords> second{};
};

// Runs body.template operator()<N>() with N = count: the scans are compiled
// for each number of trigger words, so that each compares exactly those.
template <typename Body>
decltype(auto) for_word_count(std::size_t count, Body&& body) {
  static_assert(kMaxTriggerWords == 4, "a case for each count");
  switch (count) {
    case 1:
      return body.template operator()<1>();
    case 2:
      return body.template operator()<2>();
    case 3:
      return body.template operator()<3>();
    default:
      return body.template operator()<4>();
  }
}

// Bit i describes byte i of 64.
struct ByteMasks {
  std::uint64_t line_ends = 0;  // LF
  std::uint64_t leads = 0;      // a lead: may begin a trigger word
};

// One variant of the loops; every variant gives the same results.
struct Loops {
  const char* name;
  // Passes over the 64-byte words from at on that hold at least one LF and
  // no lead, up to limit (kScanSlack more bytes readable); adds their LFs to
  // *line_ends and returns where the first other word begins. Such runs are
  // nearly all of a source: this loop decides the generator's speed.
  std::size_t (*skip_quiet_words)(const char* data, std::size_t at, std::size_t limit,
                                  const LeadBytes& lead, std::size_t* line_ends);
  // The offset of the first CR, byte 26 or NUL among the size bytes at data
  // (size when there is none), found in one pass.
  std::size_t (*find_special_byte)(const char* data, std::size_t size);
  // The marks of the size bytes at data (more than 0) added to *marks,
  // except parens_before_equal of a text without '='.
  void (*add_marks)(const char* data, std::size_t size, TextMarks* marks);
};

// The fastest variant this processor runs, chosen once at start-up.
const Loops& fastest();

// Every variant this processor runs, the portable one first.
std::span<const Loops* const> runnable_variants();

// The marks of text with the given variant's loop.
TextMarks marks_with(const Loops& loops, std::string_view text);

}  // namespace scan
}  // namespace vorlix
