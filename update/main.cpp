// vorlixsync: keeps file1 when file2 holds the same text, otherwise puts
// file2 in its place.
#include <string>
#include <vector>

#include "command_line.h"
#include "platform.h"
#include "sync.h"

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard stream must not become a file.
  platform::start_up();
  std::vector<std::string> arguments;
  if (const char* raw = platform::raw_command_line())
    arguments = vorlixsync::split_command_line(raw);
  else
    arguments.assign(argv, argv + argc);
  return vorlixsync::run(arguments);
}
