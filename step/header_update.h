// The update tool's rule, in this process: a complete temporary header
// takes the header's name when the header is missing or its text differs;
// otherwise it is removed and the header keeps its time. The text is
// compared by the update tool's own code (CR dropped, byte 26 ends it).
#pragma once

#include <string>

namespace vorlixstep {

enum class HeaderUpdate { created, updated, unchanged };

// Brings header up to date from temporary; gives "" (and *outcome) or the
// reason the header is not up to date (temporary may then be left).
std::string update_header(const std::string& header, const std::string& temporary,
                          HeaderUpdate* outcome);

// The update tool's line for the outcome ("x.h created.", "No change.").
std::string update_line(const std::string& header, HeaderUpdate outcome);

}  // namespace vorlixstep
