#include "command_line.h"

namespace vorlix {

std::vector<std::string> split_command_line(std::string_view line) {
  std::vector<std::string> words;
  (void)line;
  return words;
}

}  // namespace vorlix
