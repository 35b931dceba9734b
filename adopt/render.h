// The marked source a plan makes: the block in the header's place, EXPORT
// at each marked definition with the edits the export rules need, and the
// lines that give the generated header its extern "C" and namespaces.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "plan.h"

namespace vorlixadopt {

struct Rendered {
  std::string bytes;
  // The marked entries (indices into plan.entries) in source order, with
  // the 0-based line of each one's EXPORT line in bytes.
  std::vector<std::size_t> marks;
  std::vector<std::size_t> mark_lines;
  // Marked entries that cannot be written as the plan wants (an extern "C"
  // whose lines hold more, edits that meet): they go back to the block.
  std::vector<std::size_t> failed;
};

Rendered render(const Plan& plan);

}  // namespace vorlixadopt
