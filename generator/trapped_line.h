// A line that the leading comment copy takes or drops although a line rule
// would act on it: an export the header silently loses or copies whole.
#pragma once

#include <cstdint>

namespace vorlix {

enum class TrapReason {
  first_line_skipped,          // line 1, dropped: the line phase starts after it
  line_after_comment_skipped,  // the line that ends the leading comment, dropped
  copied_as_comment,           // a line holding "//", copied whole as comment
};

struct TrappedLine {
  std::uint64_t line = 0;
  TrapReason reason = TrapReason::first_line_skipped;
  bool operator==(const TrappedLine&) const = default;
};

}  // namespace vorlix
