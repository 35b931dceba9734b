// The rules that turn source lines into header lines.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "line_filter.h"
#include "output.h"
#include "settings.h"
#include "source_line.h"

namespace vorlix {

// What every rule works on.
struct RunContext {
  const Settings& settings;
  SourceLine& line;
  HeaderOutput& header;
};

// Start phase: copies the leading comment block; consumes the line ending it.
void copy_leading_comment(RunContext& run);

// The word that marks what is exported: an EXPORT line, an "#ifndef EXPORT"
// block and an EXPORT inside one.
inline constexpr std::string_view kExportMarker = "EXPORT";

// Line rule 1, for a word 1 "#ifndef": an "#ifndef EXPORT" block's inside,
// up to its matching #endif.
void copy_export_block(RunContext& run);

// Line rule 2, for a word 1 EXPORT: the line as a declaration, a directive
// or an extern.
void export_line(RunContext& run);

// Writes the #line directive that points at a source line (in -L mode only).
void write_line_directive(RunContext& run);

// A line rule and the word 1 of the lines it acts on.
struct LineRule {
  std::string_view first_word;
  void (*apply)(RunContext& run);
};

// The line rules in the order each line is offered to them. Their first
// words are named here only: the line phase passes over every line whose
// word 1 is none of them without looking at it.
inline constexpr LineRule kLineRules[] = {
    {"#ifndef", copy_export_block},
    {kExportMarker, export_line},
};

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
