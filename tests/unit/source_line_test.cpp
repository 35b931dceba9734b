// The current source line: lazy words and their limit, the two ways of
// changing the line, and what is left at end of input.
#include "source_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "patterns.h"
#include "test_sources.h"
#include "text.h"

namespace vorlix {
namespace {

using testing_support::ChunkedSource;
using testing_support::no_errors;
using Words = std::vector<std::string>;

constexpr const char* kTooManyFields = "Too many fields (LIMIT: 4000)";
constexpr const char* kRecordTooLong = "Record too long (LIMIT: 20000 bytes)";

// A source line over the given bytes, in the line phase so that diagnostics
// show the line number.
class Source {
 public:
  // The default chunk of 3 hands the reader at most three bytes per read, so that even short lines
  // are spread over several reads.
  explicit Source(std::string input, std::size_t chunk = 3)
      : bytes_(std::move(input), chunk),
        reader_(std::make_unique<LineReader>(diagnostics_, &bytes_)),
        line_(std::make_unique<SourceLine>(diagnostics_, reader_.get())) {
    diagnostics_.set_phase(Phase::Lines);
    // Diagnostics gets the address of the line's counter, not its value. One call is therefore
    // enough: after two next() calls a message shows NR=2. The counter must stay in place as long
    // as diagnostics are made.
    diagnostics_.set_line_number(line_->number_address());
  }
  SourceLine& line() { return *line_; }

 private:
  // The order of these members matters. They are built from top to bottom, and each later one is
  // given the address of, or a reference to, an earlier one; destruction runs the other way, so
  // that nothing outlives what it points to.
  Diagnostics diagnostics_{"vorlix", no_errors()};
  ChunkedSource bytes_;
  std::unique_ptr<LineReader> reader_;
  std::unique_ptr<SourceLine> line_;
};

// Line numbers must not wrap where long has 32 bits.
static_assert(std::is_same_v<decltype(std::declval<SourceLine&>().number()), std::uint64_t>);

// Word numbers start at 1. The words are copied into strings, so the result can be compared after
// the line has moved on. Each use also checks that asking beyond the last word gives an empty word
// and raises nothing.
Words words_of(SourceLine& line) {
  Words words;
  std::size_t count = line.word_count();
  for (std::size_t n = 1; n <= count; ++n) words.emplace_back(line.word(n));
  EXPECT_EQ(line.word(count + 1), "") << "a word beyond the last is empty";
  EXPECT_EQ(line.word(count + 100), "");
  return words;
}

// The diagnostic that running `step` raises, or "" when it raises none.
template <typename Step>
std::string diagnostic_of(Step step) {
  // Only RunAborted is caught; another exception leaves the function and fails the test. Callers
  // compare the result with "" to state that a step must go through.
  try {
    step();
  } catch (const RunAborted& aborted) {
    return aborted.line;
  }
  return "";
}

// count copies of word with gap between them and edge before and after.
std::string words_line(std::size_t count, const std::string& word, const std::string& gap,
                       const std::string& edge = "") {
  // The edge is added even when count is 0, and the gap only from the second word on, so 4001
  // one-byte words with one-byte gaps take 4001 + 4000 = 8001 bytes.
  std::string text = edge;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += gap;
    text += word;
  }
  text += edge;
  return text;
}

struct WordsCase {
  // Becomes the last part of the test's name, so it may hold only letters and digits and must
  // differ from the other names in its suite.
  const char* name;
  std::string input;  // one line
  Words words;
};

class LineWords : public testing::TestWithParam<WordsCase> {};

TEST_P(LineWords, AreRunsBetweenBlanksAndTabs) {
  Source source(GetParam().input);
  ASSERT_TRUE(source.line().next());
  EXPECT_EQ(words_of(source.line()), GetParam().words);
}

// Only blanks and tabs separate words; form feed, vertical tab, a lone CR and bytes above 127
// belong to them. One CR before the LF goes with the line end: "z\r\r\n" leaves the word "z\r",
// and a line of blanks ending in CR LF has no words.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineWords,
    testing::Values(WordsCase{"Export", "EXPORT   int\tx ;\n", {"EXPORT", "int", "x", ";"}},
                    WordsCase{"LeadingAndTrailing", " \t a  b\t\t\n", {"a", "b"}},
                    WordsCase{"BlanksOnly", " \t  \t\r\n", {}}, WordsCase{"Empty", "\n", {}},
                    WordsCase{"FormFeedInWord", "a\fb \f\n", {"a\fb", "\f"}},
                    WordsCase{"LoneCrInWord", "x\ry z\r\r\n", {"x\ry", "z\r"}},
                    WordsCase{"VerticalTab", "\va\v b", {"\va\v", "b"}},
                    WordsCase{"HighBytes", "\xe9t\xe9 \xff", {"\xe9t\xe9", "\xff"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LineWords, EndAndStartAtEveryPlaceOf16ByteSteps) {
  // A word or a run of blanks that ends at each offset, then more words.
  for (std::size_t length = 1; length < 40; ++length) {
    // Lengths 1 to 39 lie on both sides of 16 and 32. With length 16 and a single blank, the first
    // word fills bytes 0 to 15, "x" stands at 17 and "y" at 34. The second line does the same with
    // leading tabs.
    for (const char* blank : {" ", "\t", " \t "}) {
      Source source(std::string(length, 'w') + blank + "x" + std::string(length, ' ') + "y\n" +
                    std::string(length, '\t') + "z" + blank + std::string(length, 'v') + "\n");
      ASSERT_TRUE(source.line().next());
      EXPECT_EQ(words_of(source.line()), (Words{std::string(length, 'w'), "x", "y"})) << length;
      ASSERT_TRUE(source.line().next());
      EXPECT_EQ(words_of(source.line()), (Words{"z", std::string(length, 'v')})) << length;
    }
  }
}

struct LimitCase {
  const char* name;
  // Given without its line end, which the test adds, so that it can also be compared with text().
  std::string text;
  bool fatal;
};

class WordLimit : public testing::TestWithParam<LimitCase> {};

// Reading a line with too many words must succeed; the failure comes from the first call that
// needs the words. NR=2 in the message shows that the line is counted by then.
TEST_P(WordLimit, AppliesWhenWordsAreAsked) {
  const LimitCase& c = GetParam();
  const std::string expected =
      c.fatal ? std::string("vorlix: line 0 (NR=2): ") + kTooManyFields : "";
  // Every way of asking for the words of the line.
  const std::pair<const char*, void (*)(SourceLine&)> steps[] = {
      {"word(1)", [](SourceLine& line) { line.word(1); }},
      {"word_count()", [](SourceLine& line) { line.word_count(); }},
      {"replace_word1", [](SourceLine& line) { line.replace_word1("extern"); }},
  };
  // Each step gets a source of its own, so that it is the first to ask for the words and cannot
  // profit from a split made by the step before.
  for (const auto& step : steps) {
    Source source("first\n" + c.text + "\nlast\n");
    ASSERT_TRUE(source.line().next());
    ASSERT_TRUE(source.line().next());
    EXPECT_EQ(diagnostic_of([&] { step.second(source.line()); }), expected) << step.first;
  }
  {
    // A line used by its text alone is never split.
    Source source("first\n" + c.text + "\nlast\n");
    source.line().next();
    ASSERT_TRUE(source.line().next());
    EXPECT_EQ(source.line().text(), c.text);
    // A line over the word limit does not stop the reading: the next line can still be read and
    // split.
    ASSERT_TRUE(source.line().next());
    EXPECT_EQ(words_of(source.line()), Words{"last"});
  }
}

// All these lines stay below 20000 bytes, so that only the word limit can be hit. The longest,
// 9999 one-byte words with single blanks, has 9999 + 9998 = 19997 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordLimit,
    testing::Values(LimitCase{"Words4000", words_line(4000, "w", " "), false},
                    LimitCase{"Words4000Spread", words_line(4000, "ab", "\t ", " "), false},
                    LimitCase{"Words4001Shortest", words_line(4001, "w", " "), true},
                    LimitCase{"Words4001Tabs", words_line(4001, "w", "\t", "\t"), true},
                    LimitCase{"Words4001Long", words_line(4001, "ab", " \t"), true},
                    LimitCase{"Words9999", words_line(9999, "w", " "), true}),
    [](const auto& p) { return std::string(p.param.name); });

// The limit holds for one line, not for a sum: the two words of the first line and the 4000 of the
// second would together exceed it.
TEST(WordLimit, CountsTheLineWhoseWordsAreAsked) {
  Source source("a b\n" + words_line(4000, "w", " ") + "\n");
  source.line().next();
  source.line().next();
  EXPECT_EQ(source.line().word_count(), 4000u);
  EXPECT_EQ(source.line().word(4000), "w");
  EXPECT_EQ(source.line().word(4001), "");
}

// Unlike next(), replace_text does not put the split off: the diagnostic comes from the call
// itself, with no word asked for.
TEST(WordLimit, ReplacingTheTextSplitsAtOnce) {
  Source source("a b\n");
  source.line().next();
  const std::string many = words_line(4001, "w", " ");
  EXPECT_EQ(diagnostic_of([&] { source.line().replace_text(many); }),
            std::string("vorlix: line 0 (NR=1): ") + kTooManyFields);
}

struct ReplaceCase {
  const char* name;
  std::string input;
  const char* value;
  const char* text;
  // Stated apart from the text because splitting the text anew would not always give these words:
  // an empty first word or one with a blank inside would be lost.
  Words words;
};

class ReplaceWord1 : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceWord1, RebuildsTheTextFromTheWords) {
  const ReplaceCase& c = GetParam();
  Source source("before\n" + c.input + "\nafter\n");
  source.line().next();
  source.line().next();
  source.line().replace_word1(c.value);
  EXPECT_EQ(source.line().text(), c.text);
  EXPECT_EQ(words_of(source.line()), c.words);
  EXPECT_EQ(source.line().number(), 2u);
  // The next line has its own words again.
  ASSERT_TRUE(source.line().next());
  EXPECT_EQ(words_of(source.line()), Words{"after"});
}

// An empty value still counts as word 1: "EXPORT   int\tx ;" becomes " int x ;" with four words,
// the first empty. A value "a b" stays a single word, and a line without words gains one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceWord1,
    testing::Values(
        ReplaceCase{"ByEmpty", "EXPORT   int\tx ;", "", " int x ;", {"", "int", "x", ";"}},
        ReplaceCase{"ByExtern",
                    "EXPORT   int\tx ;",
                    "extern",
                    "extern int x ;",
                    {"extern", "int", "x", ";"}},
        ReplaceCase{"BlanksAround", "\t EXPORT int\t ", "extern", "extern int", {"extern", "int"}},
        ReplaceCase{"ValueWithBlanks", "EXPORT int x", "a b", "a b int x", {"a b", "int", "x"}},
        ReplaceCase{"OnlyWordByEmpty", "EXPORT", "", "", {""}},
        ReplaceCase{"NoWords", "  \t ", "x", "x", {"x"}},
        ReplaceCase{"NoWordsByEmpty", "", "", "", {""}},
        ReplaceCase{"KeepsOtherBytes", "E \rq\f z", "W", "W \rq\f z", {"W", "\rq\f", "z"}},
        ReplaceCase{"SingleSpacedByEmpty",
                    "EXPORT struct S { int a = (1); };",
                    "",
                    " struct S { int a = (1); };",
                    {"", "struct", "S", "{", "int", "a", "=", "(1);", "};"}},
        ReplaceCase{"SingleSpacedByExtern",
                    "  EXPORT int f(int a, char *b) = 0; // c",
                    "extern",
                    "extern int f(int a, char *b) = 0; // c",
                    {"extern", "int", "f(int", "a,", "char", "*b)", "=", "0;", "//", "c"}},
        ReplaceCase{"MarksInTheValue", "EXPORT f)", "a=(;", "a=(; f)", {"a=(;", "f)"}},
        ReplaceCase{"TrailingBlank", "EXPORT int x; ", "", " int x;", {"", "int", "x;"}}),
    [](const auto& p) { return std::string(p.param.name); });

// The second call must replace the whole word "a b", giving " int x;" and not " b int x;". The
// third must fill the empty first word and leave "int" alone, so both work from the kept words,
// not from a new split of the text.
TEST(ReplaceWord1, TwiceUsesTheReplacedWord) {
  Source source("EXPORT  int x;\n");
  source.line().next();
  source.line().replace_word1("a b");
  source.line().replace_word1("");
  EXPECT_EQ(source.line().text(), " int x;");
  source.line().replace_word1("extern");
  EXPECT_EQ(source.line().text(), "extern int x;");
  EXPECT_EQ(words_of(source.line()), (Words{"extern", "int", "x;"}));
}

TEST(ReplaceWord1, GivesWhatRebuildingFromTheWordsGives) {
  // Random lines of words and gaps of every kind, long ones included.
  std::mt19937 random(5);
  const std::string word_bytes = "ab{}()=;";
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    Words words;
    std::size_t count = random() % 40;
    for (std::size_t i = 0; i < count; ++i) {
      // Mostly one space between words; sometimes more blanks, or tabs.
      std::size_t gap = (i > 0 ? 1 : 0) + (random() % 4 == 0 ? random() % 3 : 0);
      // Between words there is at least one blank or tab, so two words cannot run together and the
      // list in words stays true; before the first word there may be none.
      for (std::size_t g = 0; g < gap; ++g) line += random() % 5 == 0 ? '\t' : ' ';
      std::string word(1 + random() % 6, 'x');
      for (char& c : word) c = word_bytes[random() % word_bytes.size()];
      line += word;
      words.push_back(word);
    }
    if (random() % 4 == 0) line += random() % 2 == 0 ? " " : "\t";
    const char* value = random() % 2 == 0 ? "" : "extern";
    // The expected text is built straight from the generated words, leaving out the first, without
    // using the class under test.
    std::string expected = value;
    for (std::size_t i = 1; i < words.size(); ++i) expected += " " + words[i];
    if (words.empty()) expected = value;
    // Reads of 1 to 50 bytes let words and line ends fall on different read boundaries from round
    // to round.
    Source source(line + "\nnext\n", 1 + random() % 50);
    ASSERT_TRUE(source.line().next());
    source.line().replace_word1(value);
    ASSERT_EQ(source.line().text(), expected) << '"' << line << '"';
    Words rebuilt = words;
    // A line without words has one after the replacement, so the list needs an element before its
    // first is set.
    if (rebuilt.empty()) rebuilt.emplace_back();
    rebuilt[0] = value;
    ASSERT_EQ(words_of(source.line()), rebuilt) << '"' << line << '"';
  }
}

// The one-byte word "a" is replaced, so "ab" makes 19999 bytes and passes, while "abc" makes 20000
// and fails.
TEST(ReplaceWord1, RebuiltTextMustStayBelow20000Bytes) {
  const std::string line = "a " + std::string(19996, 'x');  // 19998 bytes
  {
    Source source(line + "\n");
    source.line().next();
    source.line().replace_word1("ab");
    EXPECT_EQ(source.line().text().size(), 19999u);
  }
  {
    Source source(line + "\n");
    source.line().next();
    EXPECT_EQ(diagnostic_of([&] { source.line().replace_word1("abc"); }),
              std::string("vorlix: line 0 (NR=1): ") + kRecordTooLong);
  }
}

TEST(ReplaceText, DerivesTheWordsOfTheNewText) {
  Source source("x\n// see x.cpp\n");
  source.line().next();
  source.line().next();
  // Asking for a word here forces the split of the old text, so the later check shows that
  // replace_text discards words already derived.
  EXPECT_EQ(source.line().word(1), "//");
  std::string text(source.line().text());
  first_substitution(source_suffix, ".h", &text);
  source.line().replace_text(text);
  EXPECT_EQ(source.line().text(), "// see x.h");
  EXPECT_EQ(words_of(source.line()), (Words{"//", "see", "x.h"}));
  EXPECT_EQ(source.line().number(), 2u);
}

// The new text may come from the line's own text, so it must not be damaged while the old one is
// overwritten. This is tried on a line as read, on one rebuilt by replace_word1 ("x def" cut to
// "def") and with the whole text.
TEST(ReplaceText, AcceptsAPartOfTheCurrentText) {
  Source source("EXPORT abc def\n");
  source.line().next();
  source.line().replace_text(source.line().text().substr(7));
  EXPECT_EQ(source.line().text(), "abc def");
  source.line().replace_word1("x");
  source.line().replace_text(source.line().text().substr(2));
  EXPECT_EQ(source.line().text(), "def");
  source.line().replace_text(source.line().text());
  EXPECT_EQ(words_of(source.line()), Words{"def"});
}

// Handing the unchanged text back is not without effect: "one two" was one word after
// replace_word1 and becomes two, so the next replacement changes only "one".
TEST(ReplaceText, ThenReplaceWord1UsesTheNewWords) {
  Source source("a b\n");
  source.line().next();
  source.line().replace_word1("one two");
  source.line().replace_text(source.line().text());
  EXPECT_EQ(words_of(source.line()), (Words{"one", "two", "b"}));
  source.line().replace_word1("1");
  EXPECT_EQ(source.line().text(), "1 two b");
}

TEST(EndOfInput, LeavesAnEmptyLineForGood) {
  Source source("first\nb c\n");
  ASSERT_TRUE(source.line().next());
  ASSERT_TRUE(source.line().next());
  // Splitting the last line first leaves words that the end of input has to clear. The number
  // stays at 2, that of the last line read, however often next() is called.
  EXPECT_EQ(source.line().word_count(), 2u);
  for (int again = 0; again < 3; ++again) {
    EXPECT_FALSE(source.line().next());
    EXPECT_EQ(source.line().text(), "");
    EXPECT_EQ(source.line().word(1), "");
    EXPECT_EQ(source.line().word_count(), 0u);
    EXPECT_EQ(source.line().number(), 2u);
  }
}

TEST(EndOfInput, OfAnEmptySourceAtTheFirstRead) {
  Source source("");
  EXPECT_FALSE(source.line().next());
  EXPECT_EQ(source.line().number(), 0u);
  EXPECT_EQ(source.line().word_count(), 0u);
}

TEST(LineNumber, BeyondThirtyTwoBitsInDiagnostics) {
  Diagnostics diagnostics("vorlix", no_errors());
  diagnostics.set_phase(Phase::Lines);
  // The sum is 4294967301; a counter cut to 32 bits would show 5.
  const std::uint64_t number = (std::uint64_t{1} << 32) + 5;
  diagnostics.set_line_number(&number);
  EXPECT_EQ(diagnostics.diagnostic_line("file is binary"),
            "vorlix: line 0 (NR=4294967301): file is binary");
}

TEST(LineNumber, CountsLinesReadAndShowsTheLastOneInDiagnostics) {
  // The explicit length of 13 is needed because a plain literal would end at the zero byte. That
  // byte makes next() fail on the fifth line, which is not counted: the message shows NR=4.
  Source source(std::string("1\n2\n3\n4\nfive\0\n", 13));
  for (std::uint64_t n = 1; n <= 4; ++n) {
    ASSERT_TRUE(source.line().next());
    EXPECT_EQ(source.line().number(), n);
    EXPECT_EQ(source.line().text(), std::to_string(n));
  }
  EXPECT_EQ(diagnostic_of([&] { source.line().next(); }), "vorlix: line 0 (NR=4): file is binary");
}

}  // namespace
}  // namespace vorlix
