#include "text_compare.h"

#include <algorithm>
#include <cstring>

namespace vorlixsync {

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kEndOfText = 26;
constexpr int kNoMoreText = -1;

// One file read block by block; the bytes from next_ to end_ are unused.
class FileText {
 public:
  FileText(platform::Handle handle, std::span<char> block)
      : handle_(handle), block_(block), next_(block.data()), end_(block.data()) {}

  // Reads the next block once the current one is used up; false on a read error.
  bool refill() {
    if (next_ != end_ || at_end_of_file_) return true;
    std::size_t count = 0;
    if (platform::read_some(handle_, block_.data(), block_.size(), &count)) return false;
    at_end_of_file_ = count == 0;
    next_ = block_.data();
    end_ = next_ + count;
    return true;
  }

  const char* bytes() const { return next_; }
  std::size_t available() const { return static_cast<std::size_t>(end_ - next_); }
  void skip(std::size_t count) { next_ += count; }

  // The next text byte without taking it (CRs skipped), or kNoMoreText at
  // the end of the file or at a byte 26; false on a read error.
  bool peek_text(int* byte) {
    for (;;) {
      if (!refill()) return false;
      if (next_ == end_) {
        *byte = kNoMoreText;
        return true;
      }
      if (*next_ != kCarriageReturn) {
        *byte = *next_ == kEndOfText ? kNoMoreText : static_cast<unsigned char>(*next_);
        return true;
      }
      ++next_;
    }
  }

 private:
  platform::Handle handle_;
  std::span<char> block_;
  char* next_;
  char* end_;
  bool at_end_of_file_ = false;
};

// How many leading bytes agree; memcmp first, since equal files are the
// case that has to be fast.
std::size_t agreeing_length(const char* first, const char* second, std::size_t size) {
  if (std::memcmp(first, second, size) == 0) return size;
  constexpr std::size_t kStep = 256;
  std::size_t agreed = 0;
  while (size - agreed > kStep && std::memcmp(first + agreed, second + agreed, kStep) == 0)
    agreed += kStep;
  while (first[agreed] == second[agreed]) ++agreed;
  return agreed;
}

}  // namespace

TextComparison compare_texts(platform::Handle first, std::span<char> first_block,
                             platform::Handle second, std::span<char> second_block) {
  FileText one(first, first_block);
  FileText two(second, second_block);
  // What both files have delivered so far is the same text, and the rest of
  // each is still to be read from its next byte on.
  for (;;) {
    if (!one.refill()) return TextComparison::first_unreadable;
    if (!two.refill()) return TextComparison::second_unreadable;
    // Raw bytes that agree are the same text in both, unless they hold a
    // byte 26, which ends both texts at the same place.
    std::size_t size = std::min(one.available(), two.available());
    std::size_t agreed = agreeing_length(one.bytes(), two.bytes(), size);
    if (std::memchr(one.bytes(), kEndOfText, agreed) != nullptr) return TextComparison::equal;
    one.skip(agreed);
    two.skip(agreed);
    if (agreed == size && size > 0) continue;
    // A raw difference or the end of a block: one step by the text rules.
    int byte_one = 0;
    int byte_two = 0;
    if (!one.peek_text(&byte_one)) return TextComparison::first_unreadable;
    if (!two.peek_text(&byte_two)) return TextComparison::second_unreadable;
    if (byte_one != byte_two) return TextComparison::different;
    if (byte_one == kNoMoreText) return TextComparison::equal;
    one.skip(1);
    two.skip(1);
  }
}

}  // namespace vorlixsync
