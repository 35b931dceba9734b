// vorlix: writes the header of a C or C++ source file.
#include <string>
#include <vector>

#include "command_line.h"
#include "platform.h"
#include "run.h"

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard stream must not become a file.
  platform::start_up();
  std::vector<std::string> arguments;
  if (const char* raw = platform::raw_command_line())
    arguments = vorlix::split_command_line(raw);
  else
    arguments.assign(argv, argv + argc);
  return vorlix::run(arguments);
}
