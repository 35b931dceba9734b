/*
 * Copies the body of a conditional block into the header, behind an optional #line directive, up
 * to the #endif that closes it or the end of input.
 */
#include <cstdint>

#include "rules.h"
#include "text.h"

namespace vorlix {

void write_line_directive(RunContext& run) {
  if (!run.settings.line_numbers) return;
  std::string directive = "#line " + std::to_string(run.line.number()) + " \"";
  directive += run.settings.source_argument;
  directive += '"';
  run.header.write_text_line(directive);  // the source argument may hold a line feed
}

void copy_export_block(RunContext& run) {
  SourceLine& line = run.line;
  run.header.write_line("");
  write_line_directive(run);
  run.header.write_line("");
  // Starts at 1 for the block's own conditional, whose #endif brings depth to 0 and is not
  // written.
  std::int64_t depth = 1;
  while (depth > 0) {
    if (!line.next()) return;
    std::string_view word1 = line.word(1);
    if (word1.substr(0, 3) == "#if")
      ++depth;
    else if (word1 == "#endif")
      --depth;
    if (word1 == kExportMarker) line.replace_word1("");
    if (depth > 0) run.header.write_line(line.text());
  }
}

}  // namespace vorlix
