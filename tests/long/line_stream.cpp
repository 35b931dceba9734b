// Test helper: writes a long source to standard output without it ever
// being a file: the bytes of HEAD, for each pair COUNT copies of LINE each
// followed by a line feed, then the bytes of TAIL (HEAD and TAIL are files).
//
//   line_stream HEAD [COUNT LINE]... TAIL
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool write_all(const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t done = write(STDOUT_FILENO, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

bool copy_file(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char block[65536];
  ssize_t got;
  bool ok = true;
  while ((got = read(fd, block, sizeof block)) > 0)
    ok = ok && write_all(block, static_cast<std::size_t>(got));
  close(fd);
  return ok && got == 0;
}

// COUNT copies of line and a line feed, in blocks of about a MiB.
bool repeat_line(unsigned long long count, const std::string& text) {
  std::string line = text + "\n";
  std::size_t per_block = std::max<std::size_t>(1, (1 << 20) / line.size());
  std::string block;
  for (std::size_t i = 0; i < per_block; ++i) block += line;
  for (; count >= per_block; count -= per_block)
    if (!write_all(block.data(), block.size())) return false;
  return write_all(block.data(), static_cast<std::size_t>(count) * line.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 != 1) {
    std::fprintf(stderr, "usage: %s HEAD [COUNT LINE]... TAIL\n", argv[0]);
    return 2;
  }
#ifdef F_SETPIPE_SZ
  // A larger pipe lets the reader take big blocks; failing to grow it is fine.
  (void)fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
#endif
  if (!copy_file(argv[1])) return 1;
  for (int i = 2; i + 1 < argc - 1; i += 2)
    if (!repeat_line(std::strtoull(argv[i], nullptr, 10), argv[i + 1])) return 1;
  return copy_file(argv[argc - 1]) ? 0 : 1;
}
