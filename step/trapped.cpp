#include "trapped.h"

namespace vorlixstep {

namespace {

std::string_view reason_text(int reason) {
  switch (reason) {
    case kTrappedFirstLine:
      return "the first line is skipped";
    case kTrappedAfterComment:
      return "the line right after the leading comment is skipped";
    case kTrappedInComment:
      return "a line holding \"//\" after the leading comment is copied into the header as a "
             "comment";
    default:
      return "the leading comment copy takes this line";
  }
}

}  // namespace

std::string trapped_lines_text(std::string_view source, const std::vector<TrappedLine>& lines,
                               bool as_errors) {
  std::string text;
  for (const TrappedLine& line : lines) {
    text += source;
    text += ':';
    text += std::to_string(line.line);
    text += as_errors ? ": error: " : ": warning: ";
    text += reason_text(line.reason);
    text += "; put a blank line before it\n";
  }
  return text;
}

}  // namespace vorlixstep
