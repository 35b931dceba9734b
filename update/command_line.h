// Splits a command line handed over as one text (systems that do not split
// it for the program).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlixsync {

// Words separated by runs of blanks and tabs; a double-quoted part may hold
// blanks and tabs and loses its quotes; \" is a literal double quote; every
// other byte, wildcards included, stands as typed. The first word is the
// program name.
std::vector<std::string> split_command_line(std::string_view line);

}  // namespace vorlixsync
