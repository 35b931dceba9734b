// Every variant of the scans this processor runs gives what the portable
// one gives, on the same random inputs: the fastest variant is the only one
// the product runs, so the others are checked here or nowhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "line_filter.h"
#include "scan/per_line.h"
#include "scan/scan.h"
#include "test_filters.h"

namespace vorlix {
namespace {

using testing_support::kFilters;

// Holds scan results against a portable reference on random input. The tests over scan::Loops take
// variants().front() as the reference and walk the whole list, so the first test, which pins that
// entry's name, carries the others; the tests of free functions compare scan:: with
// scan::portable:: directly. Generators with fixed seeds build the input, so a round number in a
// failure message leads back to the same bytes. Results that come in several parts are compared
// part by part, since a variant can get one right and another wrong.
static_assert(LineFilter::serves(testing_support::kFourWords));
static_assert(!LineFilter::serves(std::array<std::string_view, 1>{"#if"}), "too short");
static_assert(!LineFilter::serves(std::array<std::string_view, 5>{"aaaa", "bbbb", "cccc", "dddd",
                                                                  "eeee"}),
              "too many");

// Copies the range into a vector and keeps its order, which matters: callers take front() as the
// reference and back() as the fastest.
const std::vector<const scan::Loops*> variants() {
  auto all = scan::runnable_variants();
  return {all.begin(), all.end()};
}

TEST(ScanVariants, ThePortableOneAndTheFastestAreAmongThem) {
  std::vector<const scan::Loops*> all = variants();
  ASSERT_FALSE(all.empty());
  EXPECT_STREQ(all.front()->name, "portable");
  // Compares addresses, so fastest() has to return the very entry that ends the list, not an equal
  // copy.
  EXPECT_EQ(all.back(), &scan::fastest());
}

// Mostly quiet text: line ends at a rate that differs per round (none in
// some), now and then a piece of a trigger word that may or may not make a
// lead; kScanSlack defined bytes behind it.
std::string quiet_text(std::mt19937& random, std::size_t size) {
  const std::string pieces[] = {"#ifndef", "EXPORT", "#pragma", "#define", "#include",
                                "E  O",    "#  n",   "EXPO",    "#  i"};
  // The slack is part of the string, so data.size() is larger than the text; callers pass size
  // themselves.
  std::string data(size + scan::kScanSlack, '\0');
  // A rate per thousand, 0 to 59. With 20, picks 3 to 22 give a line end, about 2 % of the bytes;
  // with 0 there is none.
  unsigned line_ends = static_cast<unsigned>(random() % 60);
  for (std::size_t i = 0; i < size; ++i) {
    auto pick = static_cast<unsigned>(random() % 1000);
    if (pick < 3) {
      const std::string& piece = pieces[random() % std::size(pieces)];
      // Cuts a piece at the end of the text: with 5 bytes left, "#include" goes in as "#incl" and
      // the slack stays zero.
      std::size_t take = std::min(piece.size(), size - i);
      data.replace(i, take, piece, 0, take);
      // The loop's own ++i adds the last step. take is at least 1 here, because no piece is empty
      // and i < size.
      i += take - 1;
    } else {
      data[i] = pick < 3 + line_ends ? '\n' : 'x';
    }
  }
  return data;
}

TEST(ScanVariants, PassOverTheSameQuietWords) {
  std::mt19937 random(17);
  const scan::Loops& portable = *variants().front();
  for (int round = 0; round < 3000; ++round) {
    std::size_t size = random() % 2000;
    std::string data = quiet_text(random, size);
    // Starts anywhere in the first half, not just at multiples of a step width, and leaves at
    // least half of the text to scan.
    std::size_t from = size == 0 ? 0 : random() % (size / 2 + 1);
    const LineFilter& filter = kFilters[random() % std::size(kFilters)];
    std::size_t expected_ends = 0;
    std::size_t expected =
        portable.skip_quiet_words(data.data(), from, size, filter.lead(), &expected_ends);
    for (const scan::Loops* loops : variants()) {
      // Set to zero for each variant, so that counts of one variant cannot leak into the next
      // comparison.
      std::size_t ends = 0;
      ASSERT_EQ(loops->skip_quiet_words(data.data(), from, size, filter.lead(), &ends), expected)
          << loops->name << ", round " << round;
      ASSERT_EQ(ends, expected_ends) << loops->name << ", round " << round;
    }
  }
}

TEST(ScanVariants, ClassifyTheSame64Bytes) {
  std::mt19937 random(19);
  for (int round = 0; round < 20000; ++round) {
    std::string data = quiet_text(random, 64);
    const LineFilter& filter = kFilters[random() % std::size(kFilters)];
    // Turns the filter's word count, known only at run time, into the template argument that
    // classify_64 needs.
    scan::for_word_count(filter.words().size(), [&]<std::size_t Words>() {
      scan::ByteMasks expected = scan::portable::classify_64<Words>(data.data(), filter.lead());
      scan::ByteMasks actual = scan::classify_64<Words>(data.data(), filter.lead());
      ASSERT_EQ(actual.line_ends, expected.line_ends) << "round " << round;
      ASSERT_EQ(actual.leads, expected.leads) << "round " << round;
      // The scan for line ends alone must give the same mask as the one that looks for leads as
      // well.
      ASSERT_EQ(scan::line_ends_64(data.data()), expected.line_ends) << "round " << round;
      ASSERT_EQ(scan::portable::line_ends_64(data.data()), expected.line_ends);
    });
    // A failed ASSERT inside the lambda leaves only the lambda; without this check the remaining
    // rounds would go on.
    if (HasFatalFailure()) return;
  }
}

// The bytes that matter at every place of 16-, 32- and 64-byte steps.
std::string random_bytes(std::mt19937& random, std::string_view alphabet, std::size_t size) {
  std::string text(size, 'x');
  for (char& c : text) c = alphabet[random() % alphabet.size()];
  return text;
}

TEST(ScanVariants, FindTheSameFirstCrSubOrNul) {
  std::mt19937 random(23);
  for (int round = 0; round < 5000; ++round) {
    std::string data(random() % 300, 'x');
    const char specials[] = {'\r', 26, 0};
    // Places up to two special bytes, possibly on the same spot. The check for empty data prevents
    // a remainder by zero.
    for (int n = static_cast<int>(random() % 3); n > 0 && !data.empty(); --n)
      data[random() % data.size()] = specials[random() % 3];
    // Line ends are not special bytes, so in these rounds the expected result is the full size.
    if (random() % 4 == 0) std::fill(data.begin(), data.end(), '\n');
    // The explicit length 3 keeps the NUL in the set; without it the string would end after \x1a.
    std::size_t expected = data.find_first_of(std::string("\r\x1a\0", 3));
    if (expected == std::string::npos) expected = data.size();
    for (const scan::Loops* loops : variants())
      ASSERT_EQ(loops->find_special_byte(data.data(), data.size()), expected)
          << loops->name << ", round " << round;
  }
}

TEST(ScanVariants, GiveTheSameMarks) {
  std::mt19937 random(29);
  for (int round = 0; round < 20000; ++round) {
    // Six of the ten bytes in this alphabet are braces, parentheses, '=' or ';', so marks crowd
    // every step. Sizes run from 0 to 599, which covers empty text and tails shorter than a step.
    std::string text = random_bytes(random, "{}()=; \tab", random() % 600);
    TextMarks expected = scan::marks_with(*variants().front(), text);
    for (const scan::Loops* loops : variants()) {
      TextMarks actual = scan::marks_with(*loops, text);
      ASSERT_EQ(actual.braces, expected.braces) << loops->name << " on \"" << text << '"';
      ASSERT_EQ(actual.parens, expected.parens) << loops->name << " on \"" << text << '"';
      ASSERT_EQ(actual.parens_before_equal, expected.parens_before_equal) << loops->name;
      ASSERT_EQ(actual.equal, expected.equal) << loops->name << " on \"" << text << '"';
      ASSERT_EQ(actual.semicolon, expected.semicolon) << loops->name << " on \"" << text << '"';
      ASSERT_EQ(actual.close_brace, expected.close_brace) << loops->name;
    }
  }
}

TEST(ScanVariants, FindTheSameLineEndsAndBlanks) {
  std::mt19937 random(31);
  for (int round = 0; round < 20000; ++round) {
    std::size_t size = random() % 100;
    // 15 defined bytes behind the text, as the reader's block has them.
    std::string text = random_bytes(random, "ab   \t\n", size + 15);
    // from may equal size, so the empty rest is tested too.
    std::size_t from = random() % (size + 1);
    const char* begin = text.data() + from;
    const char* end = text.data() + size;
    ASSERT_EQ(scan::find_line_end(begin, end), scan::portable::find_line_end(begin, end))
        << "round " << round;
    for (bool blank : {false, true})
      ASSERT_EQ(scan::find_blank_or_not(text.data(), size, from, blank),
                scan::portable::find_blank_or_not(text.data(), size, from, blank))
          << "round " << round;
    ASSERT_EQ(scan::single_spaced(text.data() + from, size - from),
              scan::portable::single_spaced(text.data() + from, size - from))
        << "round " << round;
    ASSERT_EQ(scan::plain_16(text.data(), size, from),
              scan::portable::plain_16(text.data(), size, from))
        << "round " << round << " \"" << text.substr(from, 16) << '"';
  }
}

}  // namespace
}  // namespace vorlix
