// libFuzzer entry: any bytes as a source, with or without -L. A run must end
// with a status, never crash or touch memory it does not own.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "run.h"

namespace {

// Runs in a directory of its own; -close_fd_mask=3 silences the report lines
// and diagnostics of every run.
bool prepare() {
  char pattern[] = "/tmp/vorlix-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) abort();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = prepare();
  (void)ready;
  if (size == 0) return 0;
  bool line_numbers = (data[0] & 1) != 0;
  int fd = open("src.c", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) abort();
  if (size > 1 && write(fd, data + 1, size - 1) != static_cast<ssize_t>(size - 1)) abort();
  close(fd);
  std::vector<std::string> arguments = {"vorlix", "src.c"};
  if (line_numbers) arguments.push_back("-L");
  int status = vorlix::run(arguments);
  if (status != 0 && status != 1) abort();
  return 0;
}
