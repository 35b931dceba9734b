// Text helpers and the fixed patterns, against the tables they must reproduce.
#include "text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "patterns.h"
#include "scan/per_line.h"
#include "scan/scan.h"
#include "text_oracles.h"

namespace vorlix {
namespace {

using testing_support::bracecount;
using testing_support::first_piece;
using testing_support::position_of;
using testing_support::split;

// Match start is 1-based here as in the tables (0 = no match); Match holds a
// 0-based offset.
struct MatchCase {
  const char* pattern_name;
  Pattern pattern;
  const char* text;
  long start;
  // -1 marks a row without a match; its start is then 0 and the test leaves the offset unchecked.
  long length;
};

class PatternMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(PatternMatch, FindsLeftmostLongest) {
  const MatchCase& c = GetParam();
  // For "src\\my.file.c" the match of guard_base is "my.file.": offset 4 and length 8, so the row
  // says start 5, length 8.
  Match match = c.pattern(c.text);
  EXPECT_EQ(match.length, c.length) << c.pattern_name << " on " << c.text;
  // Offsets are compared only in rows that expect a match. The tables promise nothing about the
  // offset of a failed match, so code must not read one there.
  if (c.length >= 0) {
    EXPECT_EQ(static_cast<long>(match.offset) + 1, c.start) << c.text;
  }
  // The conversion to bool has to agree with the row as well, since callers may test a Match
  // without looking at its length.
  EXPECT_EQ(static_cast<bool>(match), c.start != 0) << c.pattern_name << " on " << c.text;
}

// The leftmost start wins before length counts: "dir.x\\f.c" gives "dir." and not the later "f.".
// From one start the longest match wins: "a.b.c" gives "a.b.", not "a.", and the quoted header
// "\"abh\"h\"" takes all 7 characters although a shorter match ends at the second quote. The
// "\xe9" row shows that a byte above 127 counts as a non-letter.
INSTANTIATE_TEST_SUITE_P(
    Table, PatternMatch,
    testing::Values(MatchCase{"guard base", guard_base, "a.b.c", 1, 4},
                    MatchCase{"guard base", guard_base, "dir.x\\f.c", 1, 4},
                    MatchCase{"guard base", guard_base, "src\\my.file.c", 5, 8},
                    MatchCase{"guard base", guard_base, "..\\mod.c", 1, 2},
                    MatchCase{"guard base", guard_base, "Makefile", 0, -1},
                    MatchCase{"guard base", guard_base, "src/lib/", 0, -1},
                    MatchCase{"keyword prefix", keyword_prefix, "struct{", 1, 6},
                    MatchCase{"keyword prefix", keyword_prefix, "const*", 1, 5},
                    MatchCase{"keyword prefix", keyword_prefix, "Foo", 0, -1},
                    MatchCase{"keyword prefix", keyword_prefix, "_x", 0, -1},
                    MatchCase{"keyword prefix", keyword_prefix, "", 0, -1},
                    MatchCase{"drive prefix", drive_prefix, "c:", 1, 2},
                    MatchCase{"drive prefix", drive_prefix, "1:a", 0, -1},
                    MatchCase{"directory prefix", directory_prefix, "a/b\\c/d", 1, 6},
                    MatchCase{"extension", extension, "a.b.c", 2, 4},
                    MatchCase{"non-letter", non_letter, "abZ\xe9x", 4, 1},
                    MatchCase{"non-letter", non_letter, "azAZ", 0, -1},
                    MatchCase{"source suffix", source_suffix, "x.h a.cpp", 6, 4},
                    MatchCase{"source suffix", source_suffix, "a.", 0, -1},
                    MatchCase{"quoted header", quoted_header, "#include \"a.h\"", 10, 5},
                    MatchCase{"quoted header", quoted_header, "\"abh\"h\"", 1, 7}));

struct SubstitutionCase {
  Pattern pattern;
  const char* replacement;
  const char* text;
  // A result equal to text means that no match is expected, because the test derives the return
  // value from that comparison. A match replaced by identical text therefore can't be a row here
  // and has a test of its own below.
  const char* result;
};

class FirstSubstitution : public testing::TestWithParam<SubstitutionCase> {};

TEST_P(FirstSubstitution, ReplacesOnlyTheFirstMatch) {
  const SubstitutionCase& c = GetParam();
  std::string target = c.text;
  // The target is edited in place, and the return value is the number of replacements, 0 or 1.
  int replaced = first_substitution(c.pattern, c.replacement, &target);
  EXPECT_EQ(target, c.result);
  bool unchanged = std::string_view(c.text) == c.result;
  EXPECT_EQ(replaced, unchanged ? 0 : 1) << c.text;
}

// source_suffix isn't tied to the end of the text and takes the longest suffix it knows. "a.cxxx"
// loses ".cxx" and keeps an "x", while "a.cp" and "a.config" lose just ".c", giving "a.hp" and
// "a.honfig". Only the first letter may be a capital: "a.Cxx" becomes "a.h", but "a.CPP" matches
// no further than ".C" and becomes "a.hPP".
INSTANTIATE_TEST_SUITE_P(
    Table, FirstSubstitution,
    testing::Values(SubstitutionCase{drive_prefix, "", "C:src\\a.c", "src\\a.c"},
                    SubstitutionCase{drive_prefix, "", "src\\C:a.c", "src\\C:a.c"},
                    SubstitutionCase{directory_prefix, "", "src\\lib/a.c", "a.c"},
                    SubstitutionCase{extension, ".h", "a.b.c", "a.h"},
                    SubstitutionCase{extension, ".h", "Makefile", "Makefile"},
                    SubstitutionCase{source_suffix, ".h", "// see a.cpp", "// see a.h"},
                    SubstitutionCase{source_suffix, ".h", "a.CPP", "a.hPP"},
                    SubstitutionCase{source_suffix, ".h", "a.Cxx", "a.h"},
                    SubstitutionCase{source_suffix, ".h", "a.cxxx", "a.hx"},
                    SubstitutionCase{source_suffix, ".h", "a.config", "a.honfig"},
                    SubstitutionCase{source_suffix, ".h", "a.c and b.c", "a.h and b.c"},
                    SubstitutionCase{source_suffix, ".h", "a.C", "a.h"},
                    SubstitutionCase{source_suffix, ".h", "a.cp", "a.hp"}));

// The return value reports a match, not a change: ".h" is found and replaced by ".h", which counts
// as 1 though the text stays the same. Comparing the text before and after would not give this
// answer.
TEST(FirstSubstitution, CountsOneReplacementEvenWhenTextIsUnchanged) {
  std::string target = "a.h";
  EXPECT_EQ(first_substitution(extension, ".h", &target), 1);
  EXPECT_EQ(target, "a.h");
}

struct AllSubstitutionCase {
  Pattern pattern;
  const char* replacement;
  const char* text;
  const char* result;
  // Stated in each row rather than derived, since a replacement can leave its character as it was.
  int count;
};

class AllSubstitution : public testing::TestWithParam<AllSubstitutionCase> {};

TEST_P(AllSubstitution, ReplacesEveryMatchWithoutOverlap) {
  const AllSubstitutionCase& c = GetParam();
  std::string target = c.text;
  EXPECT_EQ(all_substitution(c.pattern, c.replacement, &target), c.count) << c.text;
  EXPECT_EQ(target, c.result);
}

// In "MY-FILE.2_H" the four non-letters are "-", ".", "2" and "_"; the underscore counts although
// it is replaced by itself. "1.\xff" grows from 3 to 6 bytes, so the search must carry on behind
// each match even when the replacement is longer than what it replaces.
INSTANTIATE_TEST_SUITE_P(
    Table, AllSubstitution,
    testing::Values(AllSubstitutionCase{non_letter, "_", "MY-FILE.2_H", "MY_FILE___H", 4},
                    AllSubstitutionCase{non_letter, "_", "Plain", "Plain", 0},
                    AllSubstitutionCase{non_letter, "xy", "1.\xff", "xyxyxy", 3},
                    AllSubstitutionCase{source_suffix, ".h", "a.cpp.c.cxx", "a.h.h.h", 3}));

struct QuotedHeaderCase {
  const char* word;
  bool passes;
};

class QuotedHeader : public testing::TestWithParam<QuotedHeaderCase> {};

TEST_P(QuotedHeader, TestsTheWord) {
  EXPECT_EQ(static_cast<bool>(quoted_header(GetParam().word)), GetParam().passes)
      << GetParam().word;
}

// The dot before the h stands for any one character, so "\"a_h\"" passes, while "\"ah\"" has no
// character left for it. A name may hold digits but not start with one, and a slash in it fails.
// Text after the closing quote is ignored, as in "\"a.h\";", but the quote itself is required.
INSTANTIATE_TEST_SUITE_P(
    Table, QuotedHeader,
    testing::Values(QuotedHeaderCase{"\"a.h\"", true}, QuotedHeaderCase{"\"my_mod.H\"", true},
                    QuotedHeaderCase{"\"a_h\"", true}, QuotedHeaderCase{"\"sub/a.h\"", false},
                    QuotedHeaderCase{"\"a.hpp\"", false}, QuotedHeaderCase{"\"1a.h\"", false},
                    QuotedHeaderCase{"<a.h>", false}, QuotedHeaderCase{"\"a.h\";", true},
                    QuotedHeaderCase{"\"_9x.h\"", true}, QuotedHeaderCase{"\"ah\"", false},
                    QuotedHeaderCase{"\".h\"", false}, QuotedHeaderCase{"\"a.h", false}));

// position_of is the tests' own plain definition, checked here so that it can be relied on.
// contains is checked beside it because plain_marks uses it to find the closing brace.
TEST(PositionOf, FindsFirstOccurrence) {
  EXPECT_EQ(position_of("int x; // y", "//"), 8u);
  EXPECT_EQ(position_of("abc", ""), 1u);
  EXPECT_EQ(position_of("", ""), 1u);
  EXPECT_EQ(position_of("ab", "abc"), 0u);
  EXPECT_EQ(position_of("abab", "ba"), 2u);
  EXPECT_EQ(position_of("abc", "c"), 3u);
  EXPECT_EQ(position_of("abc", "x"), 0u);
  EXPECT_TRUE(contains("int x; // y", "//"));
  EXPECT_TRUE(contains("", ""));
  EXPECT_FALSE(contains("/ /", "//"));
}

struct SubstringCase {
  const char* text;
  long start;
  long count;  // kNoCount: the form without a count
  const char* result;
};
// Lies outside the counts used in the table, where -1 is a real count that must give an empty
// result.
constexpr long kNoCount = -999;

class Substring : public testing::TestWithParam<SubstringCase> {};

TEST_P(Substring, ClampsStartAndCount) {
  const SubstringCase& c = GetParam();
  std::string_view got =
      c.count == kNoCount ? substring(c.text, c.start) : substring(c.text, c.start, c.count);
  EXPECT_EQ(got, c.result) << c.text << " from " << c.start << " count " << c.count;
}

// A start below 1 is moved to 1 before the count is applied, so the places skipped don't use up
// the count: start -1 with count 3 gives "abc", not a shorter piece. A start past the end gives
// "", and a count that runs over the end stops there.
INSTANTIATE_TEST_SUITE_P(
    Table, Substring,
    testing::Values(SubstringCase{"abcdef", 2, 3, "bcd"}, SubstringCase{"abcdef", 0, 2, "ab"},
                    SubstringCase{"abcdef", -1, 3, "abc"},
                    SubstringCase{"abcdef", 5, kNoCount, "ef"},
                    SubstringCase{"abcdef", 7, kNoCount, ""}, SubstringCase{"abcdef", 2, -1, ""},
                    SubstringCase{"", 0, kNoCount, ""},
                    SubstringCase{"abcdef", 1, kNoCount, "abcdef"},
                    SubstringCase{"abcdef", -5, kNoCount, "abcdef"},
                    SubstringCase{"abcdef", 6, 1, "f"}, SubstringCase{"abcdef", 4, 100, "def"},
                    SubstringCase{"abcdef", 100, 2, ""}, SubstringCase{"abcdef", 3, 0, ""}));

struct SplitCase {
  const char* text;
  char separator;
  std::vector<std::string_view> pieces;
};

class Split : public testing::TestWithParam<SplitCase> {};

TEST_P(Split, CutsAtEverySeparator) {
  const SplitCase& c = GetParam();
  // The leftover entry shows that split empties the list first, even for an empty text that adds
  // no pieces.
  std::vector<std::string_view> pieces = {"stale"};
  EXPECT_EQ(split(c.text, c.separator, &pieces), c.pieces.size());
  EXPECT_EQ(pieces, c.pieces);
  // first_piece must agree with piece 1 of the split; for an empty text, which has no pieces, it
  // gives "".
  EXPECT_EQ(first_piece(c.text, c.separator), c.pieces.empty() ? "" : c.pieces.front());
}

// A text that isn't empty gives one piece more than it has separators, empty pieces included:
// "a((b(" has three and gives "a", "", "b", "".
INSTANTIATE_TEST_SUITE_P(
    Table, Split,
    testing::Values(SplitCase{"", '(', {}}, SplitCase{"a", '(', {"a"}},
                    SplitCase{"(", '(', {"", ""}}, SplitCase{"a((b(", '(', {"a", "", "b", ""}},
                    SplitCase{"x{y}z", '{', {"x", "y}z"}},
                    SplitCase{"a.b", '.', {"a", "b"}},  // taken literally, not as a pattern
                    SplitCase{"f(a) = 1;", '=', {"f(a) ", " 1;"}}));

TEST(Split, MayCutPieceOneOfTheListItFills) {
  std::string text = "int a; int b = 2";
  std::vector<std::string_view> pieces;
  // ASSERT rather than EXPECT, because the next line reads pieces[0]. That view, "int a; int b ",
  // points into text, so it outlives the clearing of the list that held it.
  ASSERT_EQ(split(text, '=', &pieces), 2u);
  EXPECT_EQ(split(pieces[0], ';', &pieces), 2u);
  EXPECT_EQ(pieces, (std::vector<std::string_view>{"int a", " int b "}));
}

struct BalanceCase {
  const char* text;
  char left;
  char right;
  std::int64_t balance;
};

// Balances summed over a source's lines must not wrap where long has 32 bits.
static_assert(std::is_same_v<decltype(TextMarks::braces), std::int64_t>);
static_assert(std::is_same_v<decltype(TextMarks::parens), std::int64_t>);

class BraceCount : public testing::TestWithParam<BalanceCase> {};

TEST_P(BraceCount, CountsLeftMinusRight) {
  const BalanceCase& c = GetParam();
  EXPECT_EQ(bracecount(c.text, c.left, c.right), c.balance) << c.text;
}

// Characters are counted wherever they stand, so the parenthesis inside the string literal "("
// gives a balance of 1. The balance may go below zero: "}}}{" is 1 - 3 = -2.
INSTANTIATE_TEST_SUITE_P(Table, BraceCount,
                         testing::Values(BalanceCase{"int f(int a,", '(', ')', 1},
                                         BalanceCase{"f(a, g(b)) {", '(', ')', 0},
                                         BalanceCase{"struct S {", '{', '}', 1},
                                         BalanceCase{"};", '{', '}', -1},
                                         BalanceCase{"char *s = \"(\";", '(', ')', 1},
                                         BalanceCase{"", '{', '}', 0},
                                         BalanceCase{"}}}{", '{', '}', -2}));

// The marks by their definitions, each from the plain helpers.
TextMarks plain_marks(std::string_view text) {
  TextMarks marks;
  marks.braces = bracecount(text, '{', '}');
  marks.parens = bracecount(text, '(', ')');
  // When there is no '=', npos goes in unchanged, and the scans must report the same value. The
  // semicolon below follows the same rule.
  marks.equal = text.find('=');
  // In " int f(int a = 3);" the parentheses balance to 0 over the line but to 1 before the '='.
  // Without an '=' the first piece is the whole text, so this equals parens.
  marks.parens_before_equal = bracecount(first_piece(text, '='), '(', ')');
  marks.semicolon = text.find(';');
  marks.close_brace = contains(text, "}");
  return marks;
}

// True when rebuilding the text from its words, each behind one space,
// changes nothing.
bool plain_single_spaced(std::string_view text) {
  std::string rebuilt;
  // The loop header has no step: a blank moves i by one, and a word moves it to the word's end.
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    std::size_t end = text.find_first_of(" \t", i);
    if (end == std::string_view::npos) end = text.size();
    rebuilt += ' ';
    rebuilt += text.substr(i, end - i);
    i = end;
  }
  // " x y" and "" come back unchanged and pass. "x" fails for want of a leading space, " x " for
  // its trailing one, and a tab always fails, since only spaces are put back.
  return rebuilt == text;
}

void expect_marks_equal(std::string_view text, const TextMarks& marks, const TextMarks& want) {
  EXPECT_EQ(marks.braces, want.braces) << '"' << text << '"';
  EXPECT_EQ(marks.parens, want.parens) << '"' << text << '"';
  EXPECT_EQ(marks.parens_before_equal, want.parens_before_equal) << '"' << text << '"';
  EXPECT_EQ(marks.equal, want.equal) << '"' << text << '"';
  EXPECT_EQ(marks.semicolon, want.semicolon) << '"' << text << '"';
  EXPECT_EQ(marks.close_brace, want.close_brace) << '"' << text << '"';
}

// Every loop gives the marks by their definitions.
void expect_marks(std::string_view text) {
  TextMarks want = plain_marks(text);
  expect_marks_equal(text, marks_of(text), want);
  // Each variant is held against the plain definition rather than against marks_of, so a mistake
  // shared by several loops still shows.
  for (const scan::Loops* loops : scan::runnable_variants())
    expect_marks_equal(text, scan::marks_with(*loops, text), want);
  bool single_spaced = plain_single_spaced(text);
  EXPECT_EQ(scan::single_spaced(text.data(), text.size()), single_spaced) << '"' << text << '"';
  EXPECT_EQ(scan::portable::single_spaced(text.data(), text.size()), single_spaced)
      << '"' << text << '"';
}

TEST(Marks, OfTypicalLines) {
  // Among the cases are blanks alone, an '=' inside an operator name and marks repeated after the
  // first one. In ") = (" the parentheses balance to 0 overall but to -1 before the '='. The
  // alphabet line has 52 bytes, enough for a full 32-byte chunk and a remainder.
  for (std::string_view text : {"",
                                " ",
                                "  ",
                                "x",
                                " x",
                                " x ",
                                " x  y",
                                " x\ty",
                                "\tx",
                                " int f(int a = 3);",
                                " int counter = 0; // a = b",
                                " struct S {",
                                "};",
                                "    int x, y;",
                                " X& operator=(const X&)",
                                " f(a, g(b)) { return (c); }",
                                "= (",
                                ") = (",
                                " char *s = \"(\"; // ;",
                                " const char *name_of(const struct Entry *entry, int index)",
                                " a                              b",
                                " a b c d e f g h i j k l m n o p q r s t u v w x y z"})
    expect_marks(text);
}

TEST(Marks, OfRandomTextsOfEveryLength) {
  // The bytes that count, at every place of 16- and 32-byte chunks and of
  // the short chunk at the end.
  std::mt19937 random(17);
  // The escape ends after the t: the last three characters are a tab, 'a' and 'b'.
  const std::string alphabet = "{}()=; \tab";
  for (int round = 0; round < 20000; ++round) {
    // Lengths run from 0 to 99, which covers the empty text, texts shorter than a chunk and up to
    // three 32-byte chunks with a tail.
    std::string text(random() % 100, 'x');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    if (random() % 3 == 0) {  // mostly single-spaced words
      // Every fourth byte becomes a space and other blanks become 'w', giving words of three
      // characters. Purely random texts would seldom be single-spaced, leaving that answer hardly
      // tested. Lengths such as 1, 5 and 9 end in a lone space and still must fail.
      for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = i % 4 == 0 ? ' ' : (text[i] == ' ' || text[i] == '\t' ? 'w' : text[i]);
    }
    expect_marks(text);
    // Stops at the first failing text, as thousands of further reports would bury it.
    if (testing::Test::HasFailure()) break;
  }
}

TEST(Marks, FindTheOneBlankOutOfPlaceAnywhere) {
  // Single-spaced words with one space doubled, or one made a tab, at each
  // place, chunk boundaries included.
  for (std::size_t first = 1; first < 34; ++first) {
    // The first word grows from 1 to 33 parentheses, which shifts every later space by one byte
    // per round and so past each place in a 32-byte chunk. It also makes parens_before_equal equal
    // to first, since the first '=' comes after the word.
    std::string text(first + 1, '(');
    text[0] = ' ';
    for (std::size_t i = 0; i < 20; ++i) text += i % 5 == 0 ? " w=" : " w";
    expect_marks(text);
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (text[at] != ' ') continue;
      std::string doubled = text;
      // Works on a copy, so that each variant has exactly one fault and text stays well spaced for
      // the next place.
      doubled.insert(at, 1, ' ');
      expect_marks(doubled);
      std::string tabbed = text;
      tabbed[at] = '\t';
      expect_marks(tabbed);
    }
    // A trailing space is not followed by a word, so it must be refused too, at each length the
    // text takes.
    expect_marks(text + " ");
  }
}

TEST(Strupper, CapitalisesOnlyAsciiSmallLetters) {
  EXPECT_EQ(strupper("my_file-2.c"), "MY_FILE-2.C");
  EXPECT_EQ(strupper(""), "");
  std::string every_byte;
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  std::string upper = strupper(every_byte);
  // The loop below indexes every_byte by the size of upper, so a difference in length has to end
  // the test here.
  ASSERT_EQ(upper.size(), every_byte.size());
  // Spelled out so that the expected letters depend neither on the locale nor on a library's own
  // case conversion.
  const std::string_view small = "abcdefghijklmnopqrstuvwxyz";
  const std::string_view capital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (std::size_t i = 0; i < upper.size(); ++i) {
    char before = every_byte[i];
    std::size_t letter = small.find(before);
    char expected = letter == std::string_view::npos ? before : capital[letter];
    // The cast through unsigned char prints byte 233 as 233, where a signed char would show -23.
    EXPECT_EQ(upper[i], expected) << "byte " << int(static_cast<unsigned char>(before));
  }
}

TEST(Strupper, GivesACopyAndLeavesItsArgumentAlone) {
  std::string original = "abc";
  std::string upper = strupper(original);
  EXPECT_EQ(original, "abc");
  original[0] = 'x';  // the copy does not follow the argument
  EXPECT_EQ(upper, "ABC");
}

}  // namespace
}  // namespace vorlix
