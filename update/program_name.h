// The name the tool calls itself in its messages.
#pragma once

#include <string>
#include <string_view>

namespace vorlixsync {

// The file name of the program path: without its directory and cut before
// its last '.'; a name without '.' stays whole.
std::string program_name(std::string_view program_path);

}  // namespace vorlixsync
