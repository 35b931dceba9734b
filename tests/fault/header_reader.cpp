// Test helper: opens and reads a file in a tight loop while other processes
// replace it, and checks that every read finds it present and finds one of
// the expected texts whole.
//
//   header_reader FILE READS TEXT...   (each TEXT a file holding one text)
//
// Prints "reads N missing M torn T" and exits 0 only when M and T are 0.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Small reads widen the window in which a file rewritten in place would
// show a mixture.
constexpr std::size_t kChunk = 4096;

bool read_file(const char* path, std::string* text, int* error) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return false;
  }
  text->clear();
  char chunk[kChunk];
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text->append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s FILE READS TEXT...\n", argv[0]);
    return 2;
  }
  const char* path = argv[1];
  long reads = std::atol(argv[2]);
  std::vector<std::string> texts;
  for (int i = 3; i < argc; ++i) {
    std::string text;
    int error = 0;
    if (!read_file(argv[i], &text, &error)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 2;
    }
    texts.push_back(text);
  }
  long missing = 0;
  long torn = 0;
  std::string text;
  for (long i = 0; i < reads; ++i) {
    int error = 0;
    if (!read_file(path, &text, &error)) {
      ++missing;
      continue;
    }
    bool whole = false;
    for (const std::string& expected : texts) whole = whole || text == expected;
    if (!whole) ++torn;
  }
  std::printf("reads %ld missing %ld torn %ld\n", reads, missing, torn);
  return missing == 0 && torn == 0 ? 0 : 1;
}
