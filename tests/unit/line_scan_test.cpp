// Passing over lines in blocks must not change what the line phase sees:
// reading with the word 1 filter gives exactly the lines, line numbers,
// end and diagnostics that reading every line and asking its word 1 gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "line_filter.h"
#include "line_reader.h"
#include "rules.h"
#include "source_line.h"
#include "test_filters.h"
#include "test_sources.h"

namespace vorlix {
namespace {

using testing_support::ChunkedSource;
using testing_support::no_errors;
using namespace std::string_literals;

constexpr std::size_t kBlock = kSourceBlockSize;
using testing_support::kFilters;

// A small deterministic generator whose results do not depend on the
// standard library's distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(engine_() % n); }
  bool one_in(std::size_t n) { return below(n) == 0; }

 private:
  std::mt19937_64 engine_;
};

// What a whole line phase sees: the lines handed to the rules, then either
// the diagnostic that ended it or the line number at end of input.
struct Outcome {
  std::vector<std::pair<std::uint64_t, std::string>> lines;
  std::string diagnostic;
  std::uint64_t end_number = 0;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  out << outcome.lines.size() << " lines";
  for (std::size_t i = 0; i < outcome.lines.size() && i < 6; ++i)
    out << " " << outcome.lines[i].first << ":[" << outcome.lines[i].second.substr(0, 30) << "]("
        << outcome.lines[i].second.size() << ")";
  if (!outcome.diagnostic.empty()) return out << " then: " << outcome.diagnostic;
  return out << " then end at " << outcome.end_number;
}

// Where the two outcomes first differ, for a readable failure.
std::string first_difference(const Outcome& a, const Outcome& b) {
  for (std::size_t i = 0; i < a.lines.size() && i < b.lines.size(); ++i)
    if (a.lines[i] != b.lines[i])
      return "line #" + std::to_string(i) + ": " + std::to_string(a.lines[i].first) + ":[" +
             a.lines[i].second.substr(0, 40) + "] vs " + std::to_string(b.lines[i].first) + ":[" +
             b.lines[i].second.substr(0, 40) + "]";
  return "counts " + std::to_string(a.lines.size()) + " vs " + std::to_string(b.lines.size());
}

// A reader set up as the line phase has it: diagnostics show the number of
// the last line read.
class LinePhase {
 public:
  explicit LinePhase(ByteSource* bytes, const LineFilter& filter = kTriggerFilter)
      : filter_(filter),
        reader_(std::make_unique<LineReader>(diagnostics_, bytes)),
        line_(std::make_unique<SourceLine>(diagnostics_, reader_.get())) {
    diagnostics_.set_phase(Phase::Lines);
    diagnostics_.set_line_number(line_->number_address());
  }

  // Every line, kept when a rule could act on it or when it is long enough
  // to exceed the word limit; word 1 is asked of every line.
  Outcome read_every_line() {
    return run([this] {
      while (line_->next()) {
        std::string_view word1 = line_->word(1);
        if (filter_.holds(word1) || line_->text().size() >= kShortestOverLimit) return true;
      }
      return false;
    });
  }

  Outcome read_with_filter() {
    return run([this] { return line_->next_with_word1(filter_); });
  }

 private:
  template <typename Next>
  Outcome run(Next next) {
    Outcome outcome;
    try {
      while (next()) {
        line_->word(1);  // as the line rules do
        outcome.lines.emplace_back(line_->number(), std::string(line_->text()));
      }
      outcome.end_number = line_->number();
      // End of input is for good, and keeps the line number.
      EXPECT_FALSE(next());
      EXPECT_EQ(line_->number(), outcome.end_number);
      EXPECT_EQ(line_->text(), "");
    } catch (const RunAborted& aborted) {
      outcome.diagnostic = aborted.line;
    }
    return outcome;
  }

  const LineFilter& filter_;
  Diagnostics diagnostics_{"vorlix", no_errors()};
  std::unique_ptr<LineReader> reader_;
  std::unique_ptr<SourceLine> line_;
};

// How a source hands out its bytes.
enum class Chunks { Tiny, Small, Large, Whole };

std::function<std::size_t()> chunk_sizes(Chunks kind, std::uint64_t seed) {
  auto random = std::make_shared<Random>(seed);
  switch (kind) {
    case Chunks::Tiny:
      return [random] { return 1 + random->below(7); };
    case Chunks::Small:
      return [random] { return 1 + random->below(5000); };
    case Chunks::Large:
      return [random] { return 1 + random->below(2 * kBlock); };
    case Chunks::Whole:
      break;
  }
  return [] { return 4 * kBlock; };
}

// Reads input both ways, with independent chunk sizes, and compares.
void expect_same_outcome(const std::string& input, Chunks kind, std::uint64_t seed,
                         const std::string& what, const LineFilter& filter = kTriggerFilter) {
  ChunkedSource every_bytes(input, chunk_sizes(kind, seed));
  ChunkedSource filter_bytes(input, chunk_sizes(kind, seed ^ 0x5bd1e995));
  Outcome expected = LinePhase(&every_bytes, filter).read_every_line();
  Outcome actual = LinePhase(&filter_bytes, filter).read_with_filter();
  ASSERT_EQ(actual, expected) << what << ", " << input.size()
                              << " bytes: " << first_difference(actual, expected);
}

std::string repeat(std::size_t count, char c = 'x') { return std::string(count, c); }

// count words "w" joined by single blanks: 2 * count - 1 bytes.
std::string words(std::size_t count) {
  std::string text = "w";
  for (std::size_t i = 1; i < count; ++i) text += " w";
  return text;
}

// Lines that are, or nearly are, lines a rule acts on.
const std::vector<std::string>& vocabulary() {
  static const std::vector<std::string> lines = {
      "#ifndef EXPORT",
      "#pragma once",
      " #define X 1",
      "#pragm",
      "#defined",
      "  #ifndef X",
      "\t#ifndef",
      "#ifndef",
      "#ifndefX",
      "#ifnde",
      "#if",
      "#if 0",
      "#endif",
      "#include <a.h>",
      "#",
      "##ifndef EXPORT",
      "EXPORT int x;",
      "EXPORT",
      "  EXPORT",
      "\t \tEXPORT\tint y;",
      "EXPORTED y;",
      "EXPORT_x",
      "EXPOR",
      "EXPO RT",
      "E",
      "EE",
      "EEXPORT",
      "x EXPORT",
      "int EXPORT;",
      "x #ifndef EXPORT",
      "\rEXPORT int z;",
      "EXPORT\r",
      "EXPORT\rint",
      "#ifndef\rEXPORT",
      "EXPORT \r",
      "EXP\x1aORT int q;",
      "\x1a#ifndef EXPORT",
      "#ifndef\x1a\x1a EXPORT",
      "\x1a",
      "",
      " ",
      "\t\t  \t",
      repeat(70, ' ') + "EXPORT int far;",
      repeat(63, '\t') + "#ifndef",
      repeat(61, ' ') + "EXPOR",
      repeat(62, 'x'),
      repeat(63, 'x'),
      repeat(64, 'x'),
      repeat(127, 'E'),
      repeat(40, '#'),
      "int f(void) { return 1; }",
      "    x = y;",
  };
  return lines;
}

// Long lines around the length from which the word limit can be exceeded.
std::string long_line(Random& random) {
  switch (random.below(8)) {
    case 0:
      return repeat(kShortestOverLimit - 1 + random.below(3));  // one word
    case 1:
      return words(4000);  // 7999 bytes
    case 2:
      return words(4000) + " ";  // 8000 bytes, 4000 words
    case 3:
      return words(4001);  // 8001 bytes, one word too many
    case 4:
      return " " + words(4001);
    case 5:
      return "EXPORT " + words(3999);  // the limit exactly
    case 6:
      return repeat(random.below(3) + 7999, ' ');  // no words at all
    default:
      return repeat(19990 + random.below(9), 'L');  // up to the longest line
  }
}

std::string line_end(Random& random) {
  switch (random.below(10)) {
    case 0:
    case 1:
      return "\r\n";
    case 2:
      return "\r\r\n";
    case 3:
      return "\r\x1a\n";
    default:
      return "\n";
  }
}

// A byte 26 at a random place of text (it vanishes on reading).
void add_byte_26(Random& random, std::string* text) {
  text->insert(random.below(text->size() + 1), 1, '\x1a');
}

std::string random_source(Random& random) {
  std::size_t target;
  switch (random.below(10)) {
    case 0:
    case 1:
      target = kBlock + random.below(4 * kBlock);  // many blocks
      break;
    case 2:
    case 3:
    case 4:
      target = random.below(30000);
      break;
    default:
      target = random.below(600);
      break;
  }
  // How rare the lines that matter are: in a long run of short lines the
  // filter passes over whole blocks.
  std::size_t rare = random.one_in(3) ? 500 : 4;
  std::string source;
  while (source.size() < target) {
    std::string line;
    std::size_t kind = random.below(rare * 10);
    if (kind < 10) {
      line = vocabulary()[random.below(vocabulary().size())];
    } else if (kind == 10 && random.one_in(target > 100000 ? 4 : 16)) {
      line = long_line(random);
    } else {
      static const char* const kFiller[] = {"x", "", "int a;", "  ", "};", "// E #", "{"};
      line = kFiller[random.below(std::size(kFiller))];
      if (random.one_in(8)) line += repeat(random.below(90), 'f');
    }
    if (random.one_in(40)) add_byte_26(random, &line);
    source += line;
    source += line_end(random);
    if (random.one_in(60)) add_byte_26(random, &source);
  }
  switch (random.below(12)) {
    case 0:  // the last line has no line end
      source += vocabulary()[random.below(vocabulary().size())];
      break;
    case 1:  // a lone CR at the very end
      source += "EXPORT\r";
      break;
    case 2:  // a NUL anywhere
      if (!source.empty()) source[random.below(source.size())] = '\0';
      break;
    case 3:  // a line over the limit
      source += repeat(19999 + random.below(3), 'T') + line_end(random) + "EXPORT int after;\n";
      break;
    default:
      break;
  }
  return source;
}

TEST(LineFilter, RandomSourcesGiveWhatReadingEveryLineGives) {
  Random random(20240607);
  for (int round = 0; round < 600; ++round) {
    std::string source = random_source(random);
    Chunks kind = static_cast<Chunks>(random.below(4));
    // Tiny reads of large sources take long and add nothing.
    if (source.size() > 100000 && kind == Chunks::Tiny) kind = Chunks::Small;
    expect_same_outcome(
        source, kind, static_cast<std::uint64_t>(round),
        "round " + std::to_string(round) + ", chunks " + std::to_string(static_cast<int>(kind)));
    if (HasFatalFailure()) return;
  }
}

// The scan is built from the list of words: other lists serve as well.
TEST(LineFilter, OtherWordListsGiveWhatReadingEveryLineGives) {
  Random random(20261225);
  for (int round = 0; round < 400; ++round) {
    std::string source = random_source(random);
    Chunks kind = source.size() > 100000 ? Chunks::Large : static_cast<Chunks>(random.below(4));
    const LineFilter& filter = kFilters[static_cast<std::size_t>(round) % std::size(kFilters)];
    expect_same_outcome(
        source, kind, static_cast<std::uint64_t>(round),
        "round " + std::to_string(round) + ", words " + std::to_string(filter.words().size()),
        filter);
    if (HasFatalFailure()) return;
  }
}

// Short lines up to offset at (LF only, so raw and read offsets agree).
std::string filled_to(std::size_t at) {
  std::string source;
  while (source.size() + 64 <= at) source += repeat(63, 'p') + "\n";
  std::size_t rest = at - source.size();
  if (rest > 0) source += repeat(rest - 1, 'q') + "\n";
  return source;
}

// A probe line placed at every offset around the 64-byte steps of the scan
// and around the ends of the first and second blocks.
TEST(LineFilter, ProbesAtBlockAndStepBoundaries) {
  const std::string probes[] = {
      "EXPORT int x;\n",     "#ifndef EXPORT\r\n", "  EXPORT\n",   "EXPORTED x;\n",
      "EXPORT\r\r\n",        "#ifndefX\n",         "E\x1aXPORT\n", words(4001) + "\n",
      repeat(8000) + "\r\n", "ok" + "\0"s + "\n",
  };
  std::vector<std::size_t> offsets;
  for (std::size_t at = 0; at < 200; ++at) offsets.push_back(at);
  for (std::size_t base : {kBlock, 2 * kBlock - 63}) {
    for (std::size_t at = base - 20; at < base + 20; ++at) offsets.push_back(at);
    offsets.push_back(base - 8003);
    offsets.push_back(base - 8002);
  }
  for (const std::string& probe : probes) {
    for (std::size_t at : offsets) {
      std::string source = filled_to(at) + probe + filled_to(200) + "EXPORT end";
      for (Chunks kind : {Chunks::Whole, Chunks::Small}) {
        expect_same_outcome(source, kind, at,
                            "probe [" + probe.substr(0, 12) + "] at " + std::to_string(at));
        if (HasFatalFailure()) return;
      }
    }
  }
}

struct SingleLineCase {
  const char* name;
  std::string source;
  Outcome expected;
};

// A source that is one single line at the limit.
TEST(LineFilter, OneLineAtTheLimit) {
  const std::string x19998 = repeat(19998), x19999 = repeat(19999);
  const std::string too_long = "vorlix: line 0 (NR=0): line too long: limit 20000";
  const std::string too_many = "vorlix: line 0 (NR=1): Too many fields (LIMIT: 4000)";
  const SingleLineCase cases[] = {
      {"Longest", x19998, {{{1, x19998}}, "", 1}},
      {"LongestWithLf", x19998 + "\n", {{{1, x19998}}, "", 1}},
      {"LongestWithCrLf", x19998 + "\r\n", {{{1, x19998}}, "", 1}},
      {"LongestWith26", "\x1a" + x19998 + "\r\x1a\n\x1a", {{{1, x19998}}, "", 1}},
      {"LongestExport", "EXPORT " + repeat(19991), {{{1, "EXPORT " + repeat(19991)}}, "", 1}},
      {"TooLong", x19999, {{}, too_long, 0}},
      {"TooLongWithLf", x19999 + "\n", {{}, too_long, 0}},
      {"TooLongWithCrLf", x19999 + "\r\n", {{}, too_long, 0}},
      {"TooLongByLoneCr", x19998 + "\r", {{}, too_long, 0}},
      {"WordsAtTheLimit",
       words(4000) + repeat(10000, ' '),
       {{{1, words(4000) + repeat(10000, ' ')}}, "", 1}},
      {"OneWordTooMany", words(4001) + "\n", {{}, too_many, 0}},
  };
  for (const SingleLineCase& c : cases) {
    for (Chunks kind : {Chunks::Whole, Chunks::Small, Chunks::Tiny}) {
      ChunkedSource every_bytes(c.source, chunk_sizes(kind, 1));
      ChunkedSource filter_bytes(c.source, chunk_sizes(kind, 2));
      EXPECT_EQ(LinePhase(&every_bytes).read_every_line(), c.expected) << c.name;
      EXPECT_EQ(LinePhase(&filter_bytes).read_with_filter(), c.expected) << c.name;
    }
  }
}

}  // namespace
}  // namespace vorlix
