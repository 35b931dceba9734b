// Splits a command line given as one text, for systems that pass it unsplit.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix {

// Lists the names in a directory ("" is the current one); returns an error number.
using DirectoryLister =
    std::function<int(const std::string& directory, std::vector<std::string>* names)>;

// Words separated by blanks and tabs; '...' and "..." quote (\" inside
// double quotes is a quote); an unquoted *, ? or [ makes the word a file
// name pattern, replaced by the matching names in byte order, or kept as
// typed when nothing matches. Patterns match as the system's file names
// do: ASCII letter case ignored, a leading "." like any other byte, "C:"
// a directory. The first word is the program name.
std::vector<std::string> split_command_line(std::string_view line);

// The same, listing directories through list_directory instead of the system.
std::vector<std::string> split_command_line(std::string_view line,
                                            const DirectoryLister& list_directory);

}  // namespace vorlix
