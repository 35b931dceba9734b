// vorlix: writes the header of a C or C++ source file.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "command_line.h"
#include "fatal.h"
#include "memory_reserve.h"
#include "platform.h"
#include "run.h"

namespace {

// The run's own diagnostic for exhausted memory, written without memory of
// its own: nothing has been opened or written when it comes from here.
int out_of_memory(const char* program) {
  static const char position[] = ": line 0 (BEGIN): ";
  platform::Handle error = platform::standard_error();
  // Standard error is the last channel; if it fails there is nowhere to say so.
  (void)platform::write_all(error, program, std::strlen(program));
  (void)platform::write_all(error, position, sizeof position - 1);
  (void)platform::write_all(error, vorlix::kOutOfMemory.data(), vorlix::kOutOfMemory.size());
  (void)platform::write_all(error, "\r\n", 2);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard stream must not become a file.
  platform::start_up();
  const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "vorlix";
  vorlix::MemoryReserve reserve;
  if (!reserve.held()) return out_of_memory(program);
  try {
    std::vector<std::string> arguments;
    if (const char* raw = platform::raw_command_line())
      arguments = vorlix::split_command_line(raw);
    else
      arguments.assign(argv, argv + argc);
    return vorlix::run(arguments);
  } catch (const std::bad_alloc&) {
    // Memory ran out before the run could report it itself.
    return out_of_memory(program);
  }
}
