// The line reader: text-mode byte rules, line assembly and its limits, read
// errors, whatever the sizes of the reads underneath.
#include "line_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "test_sources.h"

namespace vorlix {
namespace {

using testing_support::ChunkedSource;
using testing_support::no_errors;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

constexpr const char* kBinary = "vorlix: line 0 (BEGIN): file is binary";
constexpr const char* kTooLong = "vorlix: line 0 (BEGIN): line too long: limit 20000";
constexpr std::size_t kBlock = kSourceBlockSize;

// What a whole read gives: the lines, then the diagnostic if one ended it.
struct Outcome {
  // Lines delivered before a failure stay here beside the diagnostic, so a case can require both,
  // as in {"a"} followed by kBinary.
  Lines lines;
  std::string diagnostic;
  bool operator==(const Outcome&) const = default;
};

// GoogleTest prints a mismatch through this operator. Showing at most 8 lines of 40 bytes keeps a
// failure on a very long input readable, and the true length follows each line in parentheses.
std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  out << outcome.lines.size() << " lines";
  for (std::size_t i = 0; i < outcome.lines.size() && i < 8; ++i)
    out << " [" << outcome.lines[i].substr(0, 40) << "](" << outcome.lines[i].size() << ")";
  return out << (outcome.diagnostic.empty() ? "" : " then: ") << outcome.diagnostic;
}

Outcome read_all(ByteSource* source) {
  Diagnostics diagnostics("vorlix", no_errors());
  auto reader = std::make_unique<LineReader>(diagnostics, source);
  // Declared outside the try block so that the lines gathered before RunAborted is thrown survive
  // into the returned outcome.
  Outcome outcome;
  try {
    // This is only a view of the reader's current line. emplace_back copies it into a string, so
    // the outcome does not depend on the reader's memory.
    std::string_view line;
    while (reader->next(&line)) outcome.lines.emplace_back(line);
    // End of input is for good.
    EXPECT_FALSE(reader->next(&line));
    EXPECT_FALSE(reader->next(&line));
  } catch (const RunAborted& aborted) {
    outcome.diagnostic = aborted.line;
  }
  return outcome;
}

Outcome read_all(const std::string& input, std::size_t chunk) {
  ChunkedSource source(input, chunk);
  return read_all(&source);
}

// The byte rules applied to the whole input at once, then cut into lines.
Outcome reference_model(std::string_view input) {
  // Works on the complete input, so a CR and its LF can't be separated by a read here. That makes
  // it a yardstick for the reader, which must give the same result in pieces.
  std::string delivered;
  for (char c : input) {
    // Byte 26 has to go before the CR test below. In "a\r\x1a\n" the CR is then the last byte
    // delivered when the LF arrives, and the pair still counts as one line end.
    if (c == 26) continue;
    // Removes a single CR, the one right before the LF: "a\r\r\n" delivers "a\r\n", so the line
    // read is "a\r". A CR followed by anything else, or by the end of input, is kept.
    if (c == '\n' && !delivered.empty() && delivered.back() == '\r') delivered.pop_back();
    delivered += c;
  }
  Outcome outcome;
  std::size_t at = 0;
  while (at < delivered.size()) {
    std::size_t lf = delivered.find('\n', at);
    // The segment includes its LF. For "a\nb" the first has 2 bytes and the second, which runs to
    // the end, has 1. Input ending in LF leaves the loop at once, so no empty last line is added.
    std::size_t segment = (lf == std::string::npos ? delivered.size() : lf + 1) - at;
    std::string_view collected =
        std::string_view(delivered).substr(at, std::min(segment, kLineLimit));
    // Looks for NUL only in the bytes collected up to the limit, and before the length test. A NUL
    // as byte 19999 therefore gives kBinary, while one after 19999 other bytes is not reached and
    // gives kTooLong.
    if (collected.find('\0') != std::string_view::npos) {
      outcome.diagnostic = kBinary;
      break;
    }
    bool has_lf = !collected.empty() && collected.back() == '\n';
    // The limit counts the LF. 19998 bytes and an LF just fit; 19999 bytes without an LF among
    // them are too long, even when the input ends right there.
    if (!has_lf && collected.size() == kLineLimit) {
      outcome.diagnostic = kTooLong;
      break;
    }
    outcome.lines.emplace_back(collected.substr(0, collected.size() - (has_lf ? 1 : 0)));
    // Nothing is skipped by this step: a segment cut at the limit has no LF and has already left
    // the loop above, so collected is the whole segment here.
    at += collected.size();
  }
  return outcome;
}

std::string repeat(std::size_t count, char c = 'x') { return std::string(count, c); }

struct ReadCase {
  const char* name;
  // Inputs holding a NUL need the s suffix or an explicit length, because conversion from a plain
  // literal would stop at the first NUL and drop the rest of the case.
  std::string input;
  Outcome expected;
};

std::vector<ReadCase> read_cases() {
  // The longest text that still leaves room for its LF, and the shortest that does not. The cases
  // built on them lie one byte to either side of the limit.
  const std::string x19998 = repeat(19998), x19999 = repeat(19999);
  return {
      {"Empty", "", {}},
      {"OnlyByte26", "\x1a\x1a", {}},
      {"LfEnds", "a\nb\n", {{"a", "b"}, ""}},
      {"CrLfEnds", "a\r\nb\r\n", {{"a", "b"}, ""}},
      {"MixedEnds", "a\r\nb\nc", {{"a", "b", "c"}, ""}},
      {"LastLineWithoutEnd", "a\nb", {{"a", "b"}, ""}},
      {"EmptyLines", "\n\r\n\n", {{"", "", ""}, ""}},
      {"LoneCrKept", "a\rb\n\rc\r", {{"a\rb", "\rc\r"}, ""}},
      {"CrCrLf", "a\r\r\nb", {{"a\r", "b"}, ""}},
      {"CrAtEnd", "\r", {{"\r"}, ""}},
      {"Cr26Lf", "a\r\x1a\nb\r\x1a\x1a\n", {{"a", "b"}, ""}},
      {"Byte26Anywhere",
       "\x1a"
       "a\x1a"
       "b\x1a\n\x1a\x1a"
       "c",
       {{"ab", "c"}, ""}},
      {"Byte26ThenLf", "a\x1a\n\x1a", {{"a"}, ""}},
      {"HighBytesPass", "\xff\xe9\x80\x7f\n", {{"\xff\xe9\x80\x7f"}, ""}},
      {"NulEndsRun", "a\nb\0c\nd\n"s, {{"a"}, kBinary}},
      {"NulInLastLine", "a\n\0"s, {{"a"}, kBinary}},
      {"NulAtStart", std::string("\0", 1), {{}, kBinary}},
      {"NulAfter26", std::string("a\n\x1a\0", 4), {{"a"}, kBinary}},
      {"LongestLineWithLf", x19998 + "\nz", {{x19998, "z"}, ""}},
      {"LongestLineWithCrLf", x19998 + "\r\nz", {{x19998, "z"}, ""}},
      {"LongestLineAtEnd", x19998, {{x19998}, ""}},
      {"LongestLineWith26", "\x1a" + x19998 + "\x1a\x1a\n", {{x19998}, ""}},
      {"TooLongWithLf", "a\n" + x19999 + "\n", {{"a"}, kTooLong}},
      {"TooLongAtEnd", "a\n" + x19999, {{"a"}, kTooLong}},
      {"TooLongByLoneCr", x19998 + "\ry\n", {{}, kTooLong}},
      {"TooLongByFar", repeat(70000) + "\n", {{}, kTooLong}},
      {"NulAsByte19999", x19998 + std::string("\0\n", 2), {{}, kBinary}},
      {"NulAsByte19999AfterCrLf", x19998 + std::string("\r\n\0", 3), {{x19998}, kBinary}},
      {"NulBeyondByte19999", x19999 + std::string("\0\n", 2), {{}, kTooLong}},
      {"NulFarBeyondLimit", repeat(30000) + std::string("\0", 1), {{}, kTooLong}},
  };
}

class ReadTable : public testing::TestWithParam<std::tuple<ReadCase, std::size_t>> {};

// The expected outcome is the same for every chunk size. Chunks of 1 byte separate each CR from
// its LF, and kBlock takes the small inputs in one piece.
TEST_P(ReadTable, GivesTheExpectedLines) {
  const auto& [c, chunk] = GetParam();
  EXPECT_EQ(read_all(c.input, chunk), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadTable,
                         testing::Combine(testing::ValuesIn(read_cases()),
                                          testing::Values(1, 2, 3, 7, 4096, kBlock)),
                         [](const auto& p) {
                           // Gives names such as CrCrLf_4096. Test names must be unique within a
                           // suite, so case names must differ, and so must the chunk sizes, kBlock
                           // included.
                           return std::string(std::get<0>(p.param).name) + "_" +
                                  std::to_string(std::get<1>(p.param));
                         });

// The model that the differential test trusts gives the table's results.
TEST(ReferenceModel, AgreesWithTheTable) {
  // Checks the model against results written by hand, so that an error shared by the model and the
  // reader does not pass unnoticed in the tests that compare only those two.
  for (const ReadCase& c : read_cases()) EXPECT_EQ(reference_model(c.input), c.expected) << c.name;
}

// Inputs that put the interesting bytes across the reader's block boundary:
// a prefix of plain lines fills the first block up to offset `at`.
std::string filled_to(std::size_t at) {
  // Builds 100-byte lines while they fit, then fewer than 100 'q' bytes with no LF. The result is
  // exactly `at` bytes long, and whatever a case appends continues the 'q' line.
  std::string prefix;
  while (prefix.size() + 100 <= at) prefix += repeat(99, 'p') + "\n";
  prefix += repeat(at - prefix.size(), 'q');
  return prefix;
}

struct BoundaryCase {
  const char* name;
  std::string input;
  // Compared only when no diagnostic is expected; the failing cases leave it empty and rely on the
  // model for their lines.
  std::string last_line;  // the last line read
  const char* diagnostic;
};

std::vector<BoundaryCase> boundary_cases() {
  // The runs of 71 and 72 'q' below assume that kBlock leaves 72 when divided by 100; another
  // block size needs other counts. Offsets start at 0, so after filled_to(b - 1) a CR is the last
  // byte of the first block and its LF the first byte of the second.
  const std::size_t b = kBlock;
  return {
      {"CrLfSplit", filled_to(b - 1) + "\r\nend", "end", ""},
      {"Cr26LfSplit", filled_to(b - 1) + "\r\x1a\nend", "end", ""},
      {"CrThen26Split", filled_to(b - 2) + "\r\x1a\nend", "end", ""},
      {"LoneCrSplit", filled_to(b - 1) + "\rend", repeat(71, 'q') + "\rend", ""},
      {"CrEndsFileAtBoundary", filled_to(b - 1) + "\r", repeat(71, 'q') + "\r", ""},
      {"Byte26AtBoundary",
       filled_to(b) + "\x1a"
                      "z\n",
       repeat(72, 'q') + "z", ""},
      {"LfAtBoundary", filled_to(b) + "\nz", "z", ""},
      {"NulAtBoundary", filled_to(b) + std::string("\0\n", 2), "", kBinary},
      {"NulAfterBoundary", filled_to(b) + "ok\nz" + std::string("\0", 1), "", kBinary},
      {"LongestLineAcross", filled_to(b - 10000) + "\n" + repeat(19998) + "\r\nz", "z", ""},
      {"LongestLineEndsAtBoundary", filled_to(b - 19999) + "\n" + repeat(19998) + "\nz", "z", ""},
      {"TooLongAcross", filled_to(b - 10000) + "\n" + repeat(19999) + "\n", "", kTooLong},
      {"TooLongEndsAtBoundary", filled_to(b - 20000) + "\n" + repeat(19999) + "\n", "", kTooLong},
      {"LinesInSecondBlock", filled_to(3 * b + 17) + "\r\nlast\r\n", "last", ""},
  };
}

class ReadAcrossBlocks : public testing::TestWithParam<std::tuple<BoundaryCase, std::size_t>> {};

TEST_P(ReadAcrossBlocks, MatchesTheModel) {
  const auto& [c, chunk] = GetParam();
  Outcome outcome = read_all(c.input, chunk);
  EXPECT_EQ(outcome.diagnostic, c.diagnostic);
  if (*c.diagnostic == '\0') {
    // Must be an ASSERT: calling back() on an empty vector is undefined, so the test has to stop
    // here.
    ASSERT_FALSE(outcome.lines.empty());
    EXPECT_EQ(outcome.lines.back(), c.last_line);
  }
  EXPECT_EQ(outcome, reference_model(c.input));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadAcrossBlocks,
                         testing::Combine(testing::ValuesIn(boundary_cases()),
                                          testing::Values(1, 4096, 100000, kBlock)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) + "_" +
                                  std::to_string(std::get<1>(p.param));
                         });

// Random inputs rich in the bytes that matter, read in random chunk sizes,
// must give exactly what the model gives.
std::string random_input(std::mt19937& random) {
  std::string input;
  std::size_t size;
  // Three inputs in four stay under 200 bytes to keep the many rounds quick. One in twenty spans
  // at least a whole block, and the rest reach up to 60000 bytes, enough for lines over the limit.
  switch (random() % 20) {
    case 0:
      size = kBlock + random() % (2 * kBlock);
      break;
    case 1:
    case 2:
    case 3:
    case 4:
      size = random() % 60000;
      break;
    default:
      size = random() % 200;
      break;
  }
  // LF and CR are listed twice to make line ends and their odd combinations frequent: each is
  // drawn about 2 times in 9.
  static const char kBytes[] = {'a', 'b', ' ', '\t', '\n', '\n', '\r', '\r', 26};
  while (input.size() < size) {
    auto kind = random() % 100;
    if (kind < 90) {
      input += kBytes[random() % sizeof kBytes];
    } else if (kind < 98) {
      input += repeat(random() % 300, 'w') + "\n";
    } else if (kind < 99 && size > 20000) {
      // Adds 19996 to 20001 bytes, on both sides of the longest permitted text of 19998. Any
      // unfinished line already in the input adds to that length.
      input += repeat(19996 + random() % 6, 'L');
    } else {
      input += "\r\n";
    }
  }
  // A NUL in about one input in eight.
  if (!input.empty() && random() % 8 == 0) input[random() % input.size()] = '\0';
  return input;
}

TEST(ReadDifferential, RandomInputsInRandomChunksMatchTheModel) {
  // The fixed seed and the plain remainders, used instead of library distributions, give the same
  // inputs on every run, so a reported round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 1500; ++round) {
    std::string input = random_input(random);
    auto mode = random() % 4;
    std::size_t fixed = std::size_t{1} << (random() % 18);
    // A separate generator for chunk sizes: the number of reads a round takes then has no effect
    // on the inputs of later rounds.
    std::mt19937 chunks(static_cast<unsigned>(round));
    ChunkedSource source(input, [&]() -> std::size_t {
      switch (mode) {
        case 0:
          return fixed;
        case 1:
          return 1 + chunks() % 16;
        default:
          return 1 + chunks() % (2 * kBlock);
      }
    });
    Outcome expected = reference_model(input);
    Outcome actual = read_all(&source);
    // Stops at the first mismatch, since the round number and mode are enough to find the input
    // again.
    ASSERT_EQ(actual, expected) << "round " << round << ", " << input.size() << " bytes, mode "
                                << mode;
  }
}

TEST(ReadErrors, EndTheRunWithTheSystemText) {
  // The text for EIO is asked of the platform layer, not spelled out, because its wording differs
  // between systems.
  const std::string expected = "vorlix: line 0 (BEGIN): error reading file: " +
                               system_error_text(platform::error_number(EIO));
  struct ErrorCase {
    std::string input;
    Lines lines;  // delivered before the failing read
  };
  // A line still unfinished when the read fails is not delivered: "a\nb" gives only "a", though a
  // normal end of input would also give "b". In the last case the LF completes the 'q' line, so
  // the model's lines for the prefix are expected and "tail" is lost.
  const ErrorCase cases[] = {
      {"", {}},
      {"a\nb\n", {"a", "b"}},
      {"a\nb", {"a"}},
      {"a\r", {}},
      {filled_to(kBlock + 5) + "\ntail", reference_model(filled_to(kBlock + 5)).lines},
  };
  for (const ErrorCase& c : cases) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, kBlock}) {
      ChunkedSource source(c.input, chunk, EIO);
      Outcome outcome = read_all(&source);
      EXPECT_EQ(outcome.diagnostic, expected) << c.input.size() << " bytes, chunk " << chunk;
      EXPECT_EQ(outcome.lines, c.lines);
    }
  }
}

}  // namespace
}  // namespace vorlix
