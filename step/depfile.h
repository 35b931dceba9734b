// The depfile of a header step: the rule "STAMP: HEADER" and the empty rule
// "HEADER:" (as gcc -MP writes it), so that GNU make runs the step again
// when the header is deleted, and finds nothing to do about a header that
// is gone for good. Ninja reads the same text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlixstep {

// A path as GNU make reads it in a rule: "$" doubled; blanks, "#", ":" and
// the wildcards "*", "?" and "[" after a backslash, and the backslashes
// right before any of these doubled. Gives "" and *problem, the reason, for
// a path that no rule can name: one holding a line end, a tab, "%", ";",
// "|" or "=", or ending in a backslash.
std::string make_rule_path(std::string_view path, std::string* problem);

// "STAMP: HEADER...\n" and "HEADER:\n" for each header, every path
// escaped, or "" and *problem.
std::string depfile_text(std::string_view stamp, const std::vector<std::string>& headers,
                         std::string* problem);

}  // namespace vorlixstep
