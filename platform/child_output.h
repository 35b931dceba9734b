// A child's captured output, the one way both implementations collect it.
#pragma once

#include <string>

#include "platform.h"

namespace platform {

// Closes this process's write end of the child's output pipe (so that the
// read ends when the child and its children have closed theirs), reads the
// pipe to its end into *output when the child started, and closes the read
// end; gives the first failure.
inline Error collect_output(bool started, Handle read_end, Handle write_end, std::string* output) {
  Error error = close_handle(write_end);
  char buffer[4096];
  for (std::size_t count = 1; started && !error && count > 0;) {
    error = read_some(read_end, buffer, sizeof buffer, &count);
    if (!error) output->append(buffer, count);
  }
  Error closed = close_handle(read_end);
  return error ? error : closed;
}

}  // namespace platform
