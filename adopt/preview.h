// What vorlix writes from a marked source, as lines without line ends and
// without the guard lines: the leading comment, the insides of the
// "#ifndef EXPORT" blocks and what each EXPORT line becomes. Adoption reads
// it back to check that the header declares what it should.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vorlixadopt {

struct HeaderPreview {
  std::vector<std::string> lines;
  // The source line (0-based) each written line comes from.
  std::vector<std::size_t> from;
  // The lines the leading comment copy took, and the one it consumed
  // (source line indices; consumed is lines.size() when the source ended).
  std::size_t comment_lines = 0;
  std::size_t consumed = 0;
};

HeaderPreview preview_header(const std::vector<std::string>& source_lines);

}  // namespace vorlixadopt
