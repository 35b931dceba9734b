/*
 * Formats trapped lines as diagnostics for standard error, one per entry and in the order given;
 * an empty list gives an empty string.
 */
#include "trapped.h"

namespace vorlixstep {

std::string trapped_lines_text(std::string_view source, const std::vector<TrappedLine>& lines,
                               bool as_errors) {
  std::string text;
  for (const TrappedLine& line : lines) {
    text += source;
    text += ':';
    text += std::to_string(line.line);
    text += as_errors ? ": error: " : ": warning: ";
    text += trap_reason_text(line.reason);
    text += "; put a blank line before it\n";
  }
  return text;
}

}  // namespace vorlixstep
