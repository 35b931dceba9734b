/*
 * Narrows a view of the path from both ends and copies only what remains.
 */
#include "program_name.h"

#include "platform.h"

namespace vorlixsync {

std::string program_name(std::string_view program_path) {
  std::string_view name = program_path;
  for (std::size_t at = name.size(); at > 0; --at) {
    if (platform::is_path_separator(name[at - 1])) {
      name.remove_prefix(at);
      break;
    }
  }
  // The directory is already gone, so a dot in its name cannot cut here; ".tool" becomes empty.
  std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

}  // namespace vorlixsync
