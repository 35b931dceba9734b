// The rules that turn source lines into header lines.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "line_filter.h"
#include "output.h"
#include "settings.h"
#include "source_line.h"
#include "trapped_line.h"

namespace vorlix {

// What every rule works on.
struct RunContext {
  const Settings& settings;
  SourceLine& line;
  HeaderOutput& header;
  // Told of the lines the leading comment copy traps; nullptr: nobody asks.
  std::vector<TrappedLine>* trapped = nullptr;
};

// Start phase: copies the leading comment block; consumes the line ending it.
// Notes every line it takes or drops that a line rule would act on.
void copy_leading_comment(RunContext& run);

// The word that marks what is exported: an EXPORT line, an "#ifndef EXPORT"
// block and an EXPORT inside one.
inline constexpr std::string_view kExportMarker = "EXPORT";

// Line rule 1, for words 1-2 "#ifndef EXPORT": the block's inside, up to
// its matching #endif.
void copy_export_block(RunContext& run);

// Line rule 2, for a word 1 EXPORT: the line as a declaration, a directive
// or an extern.
void export_line(RunContext& run);

// Writes the #line directive that points at a source line (in -L mode only).
void write_line_directive(RunContext& run);

// A line rule and the words of the lines it acts on.
struct LineRule {
  std::string_view first_word;
  std::string_view second_word;  // "" for any
  void (*apply)(RunContext& run);
};

// The line rules in the order each line is offered to them. Their words
// are named here only: the line phase passes over every line whose word 1
// is none of them without looking at it.
inline constexpr LineRule kLineRules[] = {
    {"#ifndef", kExportMarker, copy_export_block},
    {kExportMarker, "", export_line},
};

// Whether rule acts on a line whose word n is word(n): the one test of the
// line phase and of the leading comment copy's report. Word 2 is read only
// when word 1 matches and the rule names one.
template <typename Words>
bool acts_on(const LineRule& rule, Words&& word) {
  return word(1) == rule.first_word && (rule.second_word.empty() || word(2) == rule.second_word);
}

inline constexpr auto kTriggerWords = [] {
  std::array<std::string_view, std::size(kLineRules)> words;
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = kLineRules[i].first_word;
  return words;
}();
static_assert(LineFilter::serves(kTriggerWords),
              "the line scan serves up to four first words of four bytes or more");

// What the line phase reads with.
inline constexpr LineFilter kTriggerFilter{kTriggerWords};

}  // namespace vorlix
