// Test helper: opens and reads a file in a tight loop while other processes
// replace it, and checks that every read finds it present and finds one of
// the expected texts whole.
//
//   header_reader FILE TEXT...   (each TEXT a file holding one text)
//
// Prints "ready" once it reads, and reads until SIGUSR1; then prints
// "missing M torn T seen S1 S2 ..." (how many reads found each text) and
// exits 0 only when M and T are 0.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Small reads widen the window in which a file rewritten in place would
// show a mixture.
constexpr std::size_t kChunk = 4096;

volatile sig_atomic_t stop = 0;

void on_stop(int) { stop = 1; }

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
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FILE TEXT...\n", argv[0]);
    return 2;
  }
  const char* path = argv[1];
  std::vector<std::string> texts;
  for (int i = 2; i < argc; ++i) {
    std::string text;
    int error = 0;
    if (!read_file(argv[i], &text, &error)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 2;
    }
    texts.push_back(text);
  }
  struct sigaction action = {};
  action.sa_handler = on_stop;
  if (sigaction(SIGUSR1, &action, nullptr) != 0) return 2;
  std::printf("ready\n");
  std::fflush(stdout);
  long missing = 0;
  long torn = 0;
  std::vector<long> seen(texts.size());
  std::string text;
  while (stop == 0) {
    int error = 0;
    if (!read_file(path, &text, &error)) {
      ++missing;
      continue;
    }
    bool whole = false;
    for (std::size_t t = 0; t < texts.size(); ++t) {
      if (text != texts[t]) continue;
      ++seen[t];
      whole = true;
    }
    if (!whole) ++torn;
  }
  std::printf("missing %ld torn %ld seen", missing, torn);
  for (long count : seen) std::printf(" %ld", count);
  std::printf("\n");
  return missing == 0 && torn == 0 ? 0 : 1;
}
