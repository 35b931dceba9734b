// libFuzzer entry: any bytes as a source, with or without -L. A run must end
// with a status, never crash or touch memory it does not own, and leave a
// header of whole CR LF lines behind its guard lines, closed by "#endif"
// after a run without a diagnostic.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "run.h"

namespace {

// Each run happens in a directory of its own, and the fuzzer is back in its
// own directory in between, where it reads relative corpus paths;
// -close_fd_mask=3 silences the report lines and diagnostics of every run.
struct Directories {
  int home;
  int work;
};

Directories prepare() {
  char pattern[] = "/tmp/vorlix-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr) abort();
  Directories directories{open(".", O_RDONLY | O_DIRECTORY), open(pattern, O_RDONLY | O_DIRECTORY)};
  if (directories.home < 0 || directories.work < 0) abort();
  return directories;
}

std::string read_header() {
  std::string text;
  int fd = open("src.h", O_RDONLY);
  if (fd < 0) abort();  // the guard lines are written before anything can fail
  char block[65536];
  ssize_t got;
  while ((got = read(fd, block, sizeof block)) > 0)
    text.append(block, static_cast<std::size_t>(got));
  close(fd);
  return text;
}

void check_header(const std::string& header, int status) {
  static const std::string guard = "#ifndef SRC_H\r\n#define SRC_H\r\n\r\n";
  static const std::string closing = "\r\n#endif\r\n";
  if (header.compare(0, guard.size(), guard) != 0) abort();
  // Every line ends in CR LF; no text holds a line feed of its own.
  for (std::size_t lf = header.find('\n'); lf != std::string::npos; lf = header.find('\n', lf + 1))
    if (header[lf - 1] != '\r') abort();
  if (header.back() != '\n') abort();
  if (status == 0 && (header.size() < guard.size() + closing.size() ||
                      header.compare(header.size() - closing.size(), closing.size(), closing) != 0))
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Directories directories = prepare();
  if (size == 0) return 0;
  if (fchdir(directories.work) != 0) abort();
  bool line_numbers = (data[0] & 1) != 0;
  int fd = open("src.c", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) abort();
  if (size > 1 && write(fd, data + 1, size - 1) != static_cast<ssize_t>(size - 1)) abort();
  close(fd);
  std::vector<std::string> arguments = {"vorlix", "src.c"};
  if (line_numbers) arguments.push_back("-L");
  int status = vorlix::run(arguments);
  if (status != 0 && status != 1) abort();
  check_header(read_header(), status);
  if (unlink("src.h") != 0) abort();
  if (fchdir(directories.home) != 0) abort();
  return 0;
}
