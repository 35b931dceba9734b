// A compiler's messages at lines of generated headers, told at the lines of
// their sources: where a mistake of a header surfaces in the compile of a
// file that includes it, the message names the line to mend, as the
// header's own check does. The header's check copy tells each line's
// source line (its #line directives); a line is told only as far as the
// copy holds the header's text, line for line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlixstep {

// A directory of generated headers and the directory of their check copies
// (CHECK-DIR/HEADER/HEADER, or CHECK-DIR/HEADER/separate/HEADER).
struct HeaderPlace {
  std::string header_directory;
  std::string check_directory;
};

// output with every "HEADER-DIRECTORY/NAME:LINE" of a header whose copy
// tells the line replaced by "SOURCE:SOURCE-LINE".
std::string at_source_lines(std::string_view output, const std::vector<HeaderPlace>& places);

}  // namespace vorlixstep
