// The lines the leading comment copy takes or drops although a line rule
// would act on them (an EXPORT line, an export block's opening): one line
// on standard error each, naming the source line and the fix.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "generate.h"

namespace vorlixstep {

// "SOURCE:LINE: warning: REASON; put a blank line before it\n" for each
// line ("error:" for a check copy, whose step then fails).
std::string trapped_lines_text(std::string_view source, const std::vector<TrappedLine>& lines,
                               bool as_errors);

}  // namespace vorlixstep
