// libFuzzer entry: two arbitrary files compared by vorlixsync's text
// comparison, each read through a block of a size taken from the input,
// must give what a plain reference gives: drop every CR, end each text at
// its first byte 26, compare the rest.
//
// Input layout: byte 0 and 1 choose the two block sizes, byte 2 and 3 the
// length of the first file (little endian, modulo what is left); the rest
// is the first file followed by the second. With the top bit of byte 0 set,
// each file comes as packets of a socket, so that reads return fewer bytes
// than asked for, at places the input chooses.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text_compare.h"

namespace {

// Small sizes put block ends everywhere; the last is the tool's own.
constexpr std::size_t kBlockSizes[] = {1, 2, 3, 5, 8, 13, 64, 100, 511, 512, 4096, 65536};

std::string reference_text(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    if (c == 26) break;
    if (c != 13) text += c;
  }
  return text;
}

// A file in memory holding the bytes, positioned at its start.
int memory_file(std::string_view bytes) {
  int fd = memfd_create("text", MFD_CLOEXEC);
  if (fd < 0) abort();
  if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    abort();
  if (lseek(fd, 0, SEEK_SET) != 0) abort();
  return fd;
}

// The bytes as packets of at most block_size bytes each (so no read of a
// block cuts one), their sizes from seed; or a memory file when the socket
// cannot hold them all.
int packet_file(std::string_view bytes, std::size_t block_size, std::uint32_t seed) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) abort();
  int buffer = 1 << 22;
  // Larger buffers only help; the packets that do not fit are caught below.
  (void)setsockopt(ends[1], SOL_SOCKET, SO_SNDBUFFORCE, &buffer, sizeof buffer);
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  bool complete = true;
  for (std::size_t at = 0; at < bytes.size() && complete;) {
    seed = seed * 1103515245u + 12345u;
    std::size_t size = std::min<std::size_t>(bytes.size() - at, 1 + (seed >> 8) % block_size);
    complete = send(ends[1], bytes.data() + at, size, 0) == static_cast<ssize_t>(size);
    at += size;
  }
  close(ends[1]);
  if (complete) return ends[0];
  close(ends[0]);
  return memory_file(bytes);
}

vorlixsync::TextComparison compare(std::string_view first, std::size_t first_size,
                                   std::string_view second, std::size_t second_size, bool packets,
                                   std::uint32_t seed) {
  static std::vector<char> first_block(65536), second_block(65536);
  int one = packets ? packet_file(first, first_size, seed) : memory_file(first);
  int two = packets ? packet_file(second, second_size, ~seed) : memory_file(second);
  vorlixsync::TextComparison result =
      vorlixsync::compare_texts(one, std::span<char>(first_block.data(), first_size), two,
                                std::span<char>(second_block.data(), second_size));
  close(one);
  close(two);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  constexpr std::size_t kSizes = sizeof kBlockSizes / sizeof kBlockSizes[0];
  std::size_t first_size = kBlockSizes[(data[0] & 0x7f) % kSizes];
  bool packets = (data[0] & 0x80) != 0;
  std::uint32_t seed = data[1] | (data[2] << 8) | (static_cast<std::uint32_t>(data[3]) << 16);
  std::size_t second_size = kBlockSizes[data[1] % kSizes];
  std::size_t rest = size - 4;
  std::size_t first_length = (data[2] | (static_cast<std::size_t>(data[3]) << 8)) % (rest + 1);
  std::string_view bytes(reinterpret_cast<const char*>(data + 4), rest);
  std::string_view first = bytes.substr(0, first_length);
  std::string_view second = bytes.substr(first_length);

  bool same = reference_text(first) == reference_text(second);
  vorlixsync::TextComparison expected =
      same ? vorlixsync::TextComparison::equal : vorlixsync::TextComparison::different;
  if (compare(first, first_size, second, second_size, packets, seed) != expected) abort();
  // The comparison is symmetric whatever the blocks.
  if (compare(second, second_size, first, first_size, packets, seed) != expected) abort();
  return 0;
}
