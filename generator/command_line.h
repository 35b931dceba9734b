// Splits a command line given as one text, for systems that pass it unsplit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlix {

// Words separated by blanks and tabs; '...' and "..." quote (\" inside
// double quotes is a quote); an unquoted *, ? or [ makes the word a file
// name pattern, replaced by the matching names in byte order, or kept as
// typed when nothing matches. The first word is the program name.
std::vector<std::string> split_command_line(std::string_view line);

}  // namespace vorlix
