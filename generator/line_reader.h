// Reads source lines in text mode from large fixed blocks: CR LF becomes LF,
// a lone CR stays, every byte 26 is dropped. Lines are handed out in place.
#pragma once

#include <cstddef>
#include <string_view>

#include "fatal.h"
#include "line_filter.h"
#include "scan/scan.h"

namespace vorlix {

// Where source bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to size bytes; *count 0 means end of input.
  virtual platform::Error read(char* buffer, std::size_t size, std::size_t* count) = 0;
};

// The size of the blocks the source is read in.
inline constexpr std::size_t kSourceBlockSize = 128 * 1024;

inline constexpr std::size_t kLineBufferSize = 20000;
// A line of this many text bytes or more is fatal.
inline constexpr std::size_t kLineLimit = kLineBufferSize - 1;

class LineReader {
 public:
  explicit LineReader(const Diagnostics& diagnostics, ByteSource* source)
      : diagnostics_(diagnostics), source_(source) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line without its line end; false at end of input, for good.
  bool next(std::string_view* line);

  // Passes over complete lines already in the buffer that are shorter than
  // long_line bytes, hold no NUL, and whose word 1 is none of the filter's
  // words; returns how many. It may stop early: the line it stops at, and
  // every line after it, is left for next().
  std::size_t pass_lines(const LineFilter& filter, std::size_t long_line);

 private:
  template <std::size_t Words>
  std::size_t pass_lines_for(const LineFilter& filter, std::size_t long_line);
  void refill();
  bool begins_word1(std::size_t at) const;
  void cook(std::size_t from);
  [[noreturn]] void fail_line(std::size_t length) const;

  const Diagnostics& diagnostics_;
  ByteSource* source_;
  const scan::Loops& loops_ = scan::fastest();
  std::size_t begin_ = 0;    // first unconsumed byte
  std::size_t scanned_ = 0;  // bytes from begin_ known to hold no LF
  std::size_t ready_ = 0;    // end of the delivered bytes
  std::size_t end_ = 0;      // end of the data (a held-back CR may follow ready_)
  std::size_t nul_ = kNone;  // first NUL among the delivered bytes
  bool at_end_ = false;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // Behind the data: room for the line scan's and the line end search's reads.
  static constexpr std::size_t kSlack = scan::kScanSlack > 16 ? scan::kScanSlack : 16;
  char buffer_[kSourceBlockSize + kSlack];
};

}  // namespace vorlix
