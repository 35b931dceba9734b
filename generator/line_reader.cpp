#include "line_reader.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "scan/per_line.h"

namespace vorlix {

bool LineReader::next(std::string_view* line) {
  for (;;) {
    const char* start = buffer_ + begin_;
    std::size_t pending = ready_ - begin_;
    const char* lf = scan::find_line_end(start + scanned_, start + pending);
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

namespace {

// 1 when the bytes at data begin with word followed by a blank or LF,
// 0 when they do not; -1 when limit cuts the test short.
int word_at(const char* data, std::size_t at, std::size_t limit, std::string_view word) {
  if (at + word.size() >= limit) return -1;
  // Most lines differ in their second byte already.
  if (data[at + 1] != word[1] || std::memcmp(data + at, word.data(), word.size()) != 0) return 0;
  char after = data[at + word.size()];
  return after == ' ' || after == '\t' || after == '\n' ? 1 : 0;
}

// True when the bytes at data + at may begin one of the filter's words as
// a word: they do, or limit cuts a test short (the line is then not passed).
bool is_filter_word(const char* data, std::size_t at, std::size_t limit, const LineFilter& filter) {
  for (std::string_view word : filter.words())
    if (word_at(data, at, limit, word) != 0) return true;
  return false;
}

}  // namespace

std::size_t LineReader::pass_lines(const LineFilter& filter, std::size_t long_line) {
  return scan::for_word_count(filter.words().size(), [&]<std::size_t Words>() {
    return pass_lines_for<Words>(filter, long_line);
  });
}

// The loop of pass_lines for a filter of Words words.
template <std::size_t Words>
std::size_t LineReader::pass_lines_for(const LineFilter& filter, std::size_t long_line) {
  const scan::LeadBytes& lead = filter.lead();
  // A line holding the NUL is never passed over: next() reports it.
  std::size_t limit = nul_ != kNone && nul_ < ready_ ? nul_ : ready_;
  std::size_t line_start = begin_, count = 0;
  for (std::size_t at = begin_; at + 64 <= limit; at += 64) {
    scan::ByteMasks masks = scan::classify_64<Words>(buffer_ + at, lead);
    std::uint64_t ends = masks.line_ends;
    if (ends != 0 &&
        at + static_cast<std::size_t>(std::countr_zero(ends)) - line_start >= long_line)
      break;
    // Lead bytes are rare; only one that begins its line's word 1 counts, and
    // a line whose word 1 only begins like a filter word is passed over.
    std::uint64_t hits = masks.leads;
    while (hits != 0) {
      std::size_t word = at + static_cast<std::size_t>(std::countr_zero(hits));
      if (begins_word1(word) && is_filter_word(buffer_, word, limit, filter)) break;
      hits &= hits - 1;
    }
    if (hits != 0) {
      std::uint64_t before = ends & ((hits & -hits) - 1);
      if (before != 0) {
        count += static_cast<std::size_t>(scan::count_bits(before));
        line_start = at + 64 - static_cast<std::size_t>(std::countl_zero(before));
      }
      break;
    }
    if (ends == 0) {
      if (at + 64 - line_start >= long_line) break;
      continue;
    }
    count += static_cast<std::size_t>(scan::count_bits(ends));
    line_start = at + 64 - static_cast<std::size_t>(std::countl_zero(ends));
    // Every line that ends in a run of quiet words lies within two words.
    std::size_t quiet_end = loops_.skip_quiet_words(buffer_, at + 64, limit, lead, &count);
    if (quiet_end != at + 64) {
      std::uint64_t last_ends = scan::line_ends_64(buffer_ + quiet_end - 64);
      line_start = quiet_end - static_cast<std::size_t>(std::countl_zero(last_ends));
      at = quiet_end - 64;
    }
  }
  if (line_start != begin_) {
    begin_ = line_start;
    scanned_ = 0;
  }
  return count;
}

// True when only blanks and tabs stand between the line's start and at.
bool LineReader::begins_word1(std::size_t at) const {
  while (at > begin_ && (buffer_[at - 1] == ' ' || buffer_[at - 1] == '\t')) --at;
  return at == begin_ || buffer_[at - 1] == '\n';
}

void LineReader::fail_line(std::size_t length) const {
  std::size_t collected = length < kLineLimit ? length : kLineLimit;
  if (nul_ != kNone && nul_ < begin_ + collected) diagnostics_.fail("file is binary");
  diagnostics_.fail("line too long: limit " + std::to_string(kLineBufferSize));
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
  if (platform::Error error = source_->read(buffer_ + end_, kSourceBlockSize - end_, &count))
    diagnostics_.fail("error reading file", error);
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
  std::size_t special = from + loops_.find_special_byte(data + from, end_ - from);
  // Nearly every block holds none of the three; a NUL alone needs no rewriting.
  bool rewrite = special < end_ && (data[special] != 0 ||
                                    std::memchr(data + special, '\r', end_ - special) != nullptr ||
                                    std::memchr(data + special, 26, end_ - special) != nullptr);
  if (rewrite) {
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
  // The line scan and the line end search read a few bytes past the data;
  // they must be defined.
  std::memset(data + end_, 0, kSlack);
  // A CR at the end may still pair with an LF from the next block.
  ready_ = (end_ > from && data[end_ - 1] == '\r') ? end_ - 1 : end_;
  if (nul_ == kNone) {
    if (!rewrite) {
      if (special < end_) nul_ = special;  // the first special byte, and a NUL
    } else if (const void* nul = std::memchr(data + from, 0, ready_ - from)) {
      nul_ = static_cast<std::size_t>(static_cast<const char*>(nul) - data);
    }
  }
}

}  // namespace vorlix
