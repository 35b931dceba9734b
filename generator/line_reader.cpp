#include "line_reader.h"

#include <cstring>

namespace vorlix {

bool LineReader::next(std::string_view* line) {
  for (;;) {
    const char* start = buffer_ + begin_;
    std::size_t pending = ready_ - begin_;
    const char* lf = static_cast<const char*>(
        std::memchr(start + scanned_, '\n', pending - scanned_));
    std::size_t length;
    if (lf != nullptr) {
      length = static_cast<std::size_t>(lf - start);
      if (length >= kLineLimit || (nul_ != kNone && nul_ < begin_ + length)) fail_line(length);
      begin_ += length + 1;
    } else {
      scanned_ = pending;
      if (pending >= kLineLimit) fail_line(pending);
      if (!at_end_) {
        refill();
        continue;
      }
      if (pending == 0) return false;
      length = pending;
      if (nul_ != kNone && nul_ < begin_ + length) fail_line(length);
      begin_ += length;
    }
    scanned_ = 0;
    *line = std::string_view(start, length);
    return true;
  }
}

void LineReader::fail_line(std::size_t length) const {
  std::size_t collected = length < kLineLimit ? length : kLineLimit;
  if (nul_ != kNone && nul_ < begin_ + collected) diagnostics_.fail("file is binary");
  diagnostics_.fail("line too long: limit 20000");
}

// Moves the pending bytes to the front and reads more behind them.
void LineReader::refill() {
  if (begin_ > 0) {
    std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
    end_ -= begin_;
    ready_ -= begin_;
    if (nul_ != kNone) nul_ -= begin_;
    begin_ = 0;
  }
  std::size_t count = 0;
  int error = source_->read(buffer_ + end_, kCapacity - end_, &count);
  if (error != 0) diagnostics_.fail("error reading file", error);
  if (count == 0) {
    at_end_ = true;
    ready_ = end_;  // a held-back CR at the very end is delivered as it is
    return;
  }
  std::size_t from = ready_;
  end_ += count;
  cook(from);
}

// Applies the text-mode rules to the bytes from `from` to end_ in place.
void LineReader::cook(std::size_t from) {
  char* data = buffer_;
  std::size_t size = end_ - from;
  if (std::memchr(data + from, '\r', size) != nullptr ||
      std::memchr(data + from, 26, size) != nullptr) {
    std::size_t out = from;
    for (std::size_t in = from; in < end_; ++in) {
      char c = data[in];
      if (c == 26) continue;
      if (c == '\n' && out > from && data[out - 1] == '\r') {
        data[out - 1] = '\n';
        continue;
      }
      data[out++] = c;
    }
    end_ = out;
  }
  // A CR at the end may still pair with an LF from the next block.
  ready_ = (end_ > from && data[end_ - 1] == '\r') ? end_ - 1 : end_;
  if (nul_ == kNone) {
    const void* nul = std::memchr(data + from, 0, ready_ - from);
    if (nul != nullptr) nul_ = static_cast<std::size_t>(static_cast<const char*>(nul) - data);
  }
}

}  // namespace vorlix
