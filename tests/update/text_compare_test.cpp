#include "text_compare.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "platform.h"

namespace {

using vorlixsync::TextComparison;

// What a file's text is: every CR dropped, nothing from the first 26 on.
std::string text_of(const std::string& bytes) {
  std::string text;
  for (char c : bytes) {
    if (c == 26) break;
    if (c != 13) text += c;
  }
  return text;
}

class FileFixture : public testing::Test {
 protected:
  // Writes bytes to a fresh file and opens it for reading.
  platform::Handle open_with(const std::string& bytes) {
    std::string path =
        testing::TempDir() + "vorlixsync_text_" + run_ + "_" + std::to_string(files_++);
    platform::Handle out;
    EXPECT_FALSE(platform::create_for_writing(path.c_str(), &out));
    EXPECT_FALSE(platform::write_all(out, bytes.data(), bytes.size()));
    EXPECT_FALSE(platform::close_handle(out));
    platform::Handle in;
    EXPECT_FALSE(platform::open_for_reading(path.c_str(), &in));
    EXPECT_FALSE(platform::remove_file(path.c_str()));
    opened_.push_back(in);
    return in;
  }

  TextComparison compare(const std::string& first, std::size_t first_size,
                         const std::string& second, std::size_t second_size) {
    std::vector<char> one(first_size), two(second_size);
    platform::Handle a = open_with(first);
    platform::Handle b = open_with(second);
    TextComparison result = vorlixsync::compare_texts(a, one, b, two);
    close_opened();
    return result;
  }

  // Each comparison closes its files, so thousands of rounds stay within
  // the usual limit on open files.
  void close_opened() {
    for (platform::Handle handle : opened_) EXPECT_FALSE(platform::close_handle(handle));
    opened_.clear();
  }

  void TearDown() override { close_opened(); }

 private:
  // Tests run as processes side by side in one temporary directory: each
  // run's names are its own.
  std::string run_ = std::to_string(std::random_device()()) + "_" +
                     std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  int files_ = 0;
  std::vector<platform::Handle> opened_;
};

// Random texts with CRs put in differently on each side, sometimes changed
// or cut; block sizes small and unequal so that every CR, 26 and difference
// falls on block boundaries in every way.
TEST_F(FileFixture, OutcomeIsWhetherTheTextsAreEqual) {
  std::mt19937 random(20240501);
  const std::string alphabet = "ab\n\r\r\x1a";
  const std::size_t sizes[] = {1, 2, 3, 5, 8, 64};
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  auto with_crs = [&](const std::string& text) {
    std::string bytes;
    for (char c : text) {
      while (pick(4) == 0) bytes += '\r';
      bytes += c;
    }
    return bytes;
  };
  int equal = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string base;
    std::size_t length = pick(40);
    for (std::size_t i = 0; i < length; ++i)
      base += alphabet[pick(round % 2 ? 3 : alphabet.size())];
    std::string first = with_crs(base);
    std::string second = with_crs(base);
    switch (pick(4)) {
      case 0:
        if (!second.empty()) second[pick(second.size())] = "ab\n\x1a"[pick(4)];
        break;
      case 1:
        second += with_crs(std::string(1, "a\x1a"[pick(2)]));
        break;
      case 2:
        first = first.substr(0, pick(first.size() + 1));
        break;
      default:
        break;
    }
    bool texts_equal = text_of(first) == text_of(second);
    equal += texts_equal;
    std::size_t first_size = sizes[pick(std::size(sizes))];
    std::size_t second_size = sizes[pick(std::size(sizes))];
    SCOPED_TRACE(testing::Message()
                 << "round " << round << " blocks " << first_size << "/" << second_size);
    ASSERT_EQ(compare(first, first_size, second, second_size),
              texts_equal ? TextComparison::equal : TextComparison::different);
  }
  // Both outcomes must have been exercised often.
  EXPECT_GT(equal, 1000);
  EXPECT_LT(equal, 3000);
}

// A file that opens but cannot be read is reported as such, on either side.
TEST_F(FileFixture, ReadFailureNamesTheFile) {
  platform::Handle unreadable;
  if (platform::open_for_reading("/proc/self/mem", &unreadable))
    GTEST_SKIP() << "no /proc/self/mem to read from";
  std::vector<char> one(16), two(16);
  platform::Handle good = open_with("same text");
  EXPECT_EQ(vorlixsync::compare_texts(unreadable, one, good, two),
            TextComparison::first_unreadable);
  EXPECT_EQ(vorlixsync::compare_texts(good, one, unreadable, two),
            TextComparison::second_unreadable);
  EXPECT_FALSE(platform::close_handle(unreadable));
}

}  // namespace
