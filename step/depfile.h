// The depfile of a header step: one make rule, "stamp: header", that makes
// a missing header a reason to run the step again.
#pragma once

#include <string>
#include <string_view>

namespace vorlixstep {

// A path as a make rule (and ninja's depfile reader) takes it: "$" doubled,
// blanks and "#" after a backslash.
std::string make_rule_path(std::string_view path);

// "stamp: header\n" with both paths escaped.
std::string depfile_text(std::string_view stamp, std::string_view header);

}  // namespace vorlixstep
