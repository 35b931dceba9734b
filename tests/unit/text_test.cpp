// Text helpers and the fixed patterns, against the tables they must reproduce.
#include "text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patterns.h"

namespace vorlix {
namespace {

// Match start is 1-based here as in the tables (0 = no match); Match holds a
// 0-based offset.
struct MatchCase {
  const char* pattern_name;
  Pattern pattern;
  const char* text;
  long start;
  long length;
};

class PatternMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(PatternMatch, FindsLeftmostLongest) {
  const MatchCase& c = GetParam();
  Match match = c.pattern(c.text);
  EXPECT_EQ(match.length, c.length) << c.pattern_name << " on " << c.text;
  if (c.length >= 0) {
    EXPECT_EQ(static_cast<long>(match.offset) + 1, c.start) << c.text;
  }
  EXPECT_EQ(static_cast<bool>(match), c.length >= 0);
}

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
  const char* result;
};

class FirstSubstitution : public testing::TestWithParam<SubstitutionCase> {};

TEST_P(FirstSubstitution, ReplacesOnlyTheFirstMatch) {
  const SubstitutionCase& c = GetParam();
  std::string target = c.text;
  int replaced = first_substitution(c.pattern, c.replacement, &target);
  EXPECT_EQ(target, c.result);
  bool unchanged = std::string_view(c.text) == c.result;
  EXPECT_EQ(replaced, unchanged ? 0 : 1) << c.text;
}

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

TEST(FirstSubstitution, CountsOneReplacementEvenWhenTextIsUnchanged) {
  std::string target = "a.h";
  EXPECT_EQ(first_substitution(extension, ".h", &target), 1);
  EXPECT_EQ(target, "a.h");
}

TEST(AllSubstitution, ReplacesEveryNonLetter) {
  std::string target = "MY-FILE.2_H";
  EXPECT_EQ(all_substitution(non_letter, "_", &target), 4);
  EXPECT_EQ(target, "MY_FILE___H");

  std::string letters = "Plain";
  EXPECT_EQ(all_substitution(non_letter, "_", &letters), 0);
  EXPECT_EQ(letters, "Plain");

  std::string only = "1.\xff";
  EXPECT_EQ(all_substitution(non_letter, "xy", &only), 3);
  EXPECT_EQ(only, "xyxyxy");
}

TEST(AllSubstitution, MatchesNeverOverlap) {
  std::string target = "a.cpp.c.cxx";
  EXPECT_EQ(all_substitution(source_suffix, ".h", &target), 3);
  EXPECT_EQ(target, "a.h.h.h");
}

struct QuotedHeaderCase {
  const char* word;
  bool passes;
};

class QuotedHeader : public testing::TestWithParam<QuotedHeaderCase> {};

TEST_P(QuotedHeader, TestsTheWord) {
  EXPECT_EQ(static_cast<bool>(quoted_header(GetParam().word)), GetParam().passes)
      << GetParam().word;
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuotedHeader,
    testing::Values(QuotedHeaderCase{"\"a.h\"", true}, QuotedHeaderCase{"\"my_mod.H\"", true},
                    QuotedHeaderCase{"\"a_h\"", true}, QuotedHeaderCase{"\"sub/a.h\"", false},
                    QuotedHeaderCase{"\"a.hpp\"", false}, QuotedHeaderCase{"\"1a.h\"", false},
                    QuotedHeaderCase{"<a.h>", false}, QuotedHeaderCase{"\"a.h\";", true},
                    QuotedHeaderCase{"\"_9x.h\"", true}, QuotedHeaderCase{"\"ah\"", false},
                    QuotedHeaderCase{"\".h\"", false}, QuotedHeaderCase{"\"a.h", false}));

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
constexpr long kNoCount = -999;

class Substring : public testing::TestWithParam<SubstringCase> {};

TEST_P(Substring, ClampsStartAndCount) {
  const SubstringCase& c = GetParam();
  std::string_view got =
      c.count == kNoCount ? substring(c.text, c.start) : substring(c.text, c.start, c.count);
  EXPECT_EQ(got, c.result) << c.text << " from " << c.start << " count " << c.count;
}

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
  std::vector<std::string_view> pieces = {"stale"};
  EXPECT_EQ(split(c.text, c.separator, &pieces), c.pieces.size());
  EXPECT_EQ(pieces, c.pieces);
  EXPECT_EQ(first_piece(c.text, c.separator), c.pieces.empty() ? "" : c.pieces.front());
}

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
  ASSERT_EQ(split(text, '=', &pieces), 2u);
  EXPECT_EQ(split(pieces[0], ';', &pieces), 2u);
  EXPECT_EQ(pieces, (std::vector<std::string_view>{"int a", " int b "}));
}

struct BalanceCase {
  const char* text;
  char left;
  char right;
  long balance;
};

class BraceCount : public testing::TestWithParam<BalanceCase> {};

TEST_P(BraceCount, CountsLeftMinusRight) {
  const BalanceCase& c = GetParam();
  EXPECT_EQ(bracecount(c.text, c.left, c.right), c.balance) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Table, BraceCount,
                         testing::Values(BalanceCase{"int f(int a,", '(', ')', 1},
                                         BalanceCase{"f(a, g(b)) {", '(', ')', 0},
                                         BalanceCase{"struct S {", '{', '}', 1},
                                         BalanceCase{"};", '{', '}', -1},
                                         BalanceCase{"char *s = \"(\";", '(', ')', 1},
                                         BalanceCase{"", '{', '}', 0},
                                         BalanceCase{"}}}{", '{', '}', -2}));

TEST(Strupper, CapitalisesOnlyAsciiSmallLetters) {
  EXPECT_EQ(strupper("my_file-2.c"), "MY_FILE-2.C");
  EXPECT_EQ(strupper(""), "");
  std::string every_byte;
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  std::string upper = strupper(every_byte);
  ASSERT_EQ(upper.size(), every_byte.size());
  for (std::size_t i = 0; i < upper.size(); ++i) {
    unsigned char before = static_cast<unsigned char>(every_byte[i]);
    unsigned char expected =
        before >= 'a' && before <= 'z' ? static_cast<unsigned char>(before - 'a' + 'A') : before;
    EXPECT_EQ(static_cast<unsigned char>(upper[i]), expected) << "byte " << int(before);
  }
}

TEST(Strupper, LeavesItsArgumentAlone) {
  const std::string original = "abc";
  std::string upper = strupper(original);
  EXPECT_EQ(original, "abc");
  EXPECT_EQ(upper, "ABC");
}

}  // namespace
}  // namespace vorlix
