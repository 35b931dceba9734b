// Each fixed pattern's scanner against the system's POSIX extended regular
// expression matcher (leftmost-longest), on many random texts.
#include "patterns.h"

#include <gtest/gtest.h>
#include <regex.h>

#include <random>
#include <string>

namespace vorlix {
namespace {

// Compares each hand-coded scanner with regexec on the same random texts: both must agree on
// whether there is a match, then on where it starts and how long it is. Each row pairs a scanner
// with the expression it stands for, so a change to one needs the same change to the other.
struct PatternUnderTest {
  const char* name;
  Pattern scanner;
  const char* expression;  // exactly as the generator documents it
};

class ScannerAgreesWithRegex : public testing::TestWithParam<PatternUnderTest> {};

TEST_P(ScannerAgreesWithRegex, OnRandomTexts) {
  const PatternUnderTest& p = GetParam();
  regex_t compiled;
  ASSERT_EQ(regcomp(&compiled, p.expression, REG_EXTENDED), 0) << p.expression;
  // Bytes that the patterns care about, plus filler and a byte above 127.
  const std::string alphabet = "aAzZhHcCxp_1:./\\\" \xe9";
  std::mt19937 random(20240611);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    // Lengths run from 0 to 13, so the empty text is tried too. The alphabet has no NUL, so
    // regexec sees the same text through c_str() as the scanner does.
    std::size_t length = random() % 14;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    regmatch_t found;
    bool expected = regexec(&compiled, text.c_str(), 1, &found, 0) == 0;
    Match match = p.scanner(text);
    ASSERT_EQ(static_cast<bool>(match), expected) << p.name << " on [" << text << "]";
    // Without a match the offsets in found mean nothing, so there is no more to compare.
    if (!expected) continue;
    ASSERT_EQ(static_cast<long>(match.offset), static_cast<long>(found.rm_so))
        << p.name << " on [" << text << "]";
    // rm_eo is one past the last matched byte. For source_suffix on "a.cpp" the offsets are 1 and
    // 5, so the length must be 4: the optional "pp" has to be taken.
    ASSERT_EQ(match.length, static_cast<long>(found.rm_eo - found.rm_so))
        << p.name << " on [" << text << "]";
  }
  regfree(&compiled);
}

INSTANTIATE_TEST_SUITE_P(
    Fixed, ScannerAgreesWithRegex,
    testing::Values(PatternUnderTest{"drive_prefix", drive_prefix, "^[A-Za-z]:"},
                    PatternUnderTest{"directory_prefix", directory_prefix, "^.*[\\\\/]"},
                    PatternUnderTest{"extension", extension, "\\..*"},
                    PatternUnderTest{"guard_base", guard_base, "[^\\\\/]*\\."},
                    PatternUnderTest{"non_letter", non_letter, "[^A-Za-z]"},
                    PatternUnderTest{"source_suffix", source_suffix, "\\.[cC](xx|pp)?"},
                    PatternUnderTest{"keyword_prefix", keyword_prefix, "^[a-z]+"},
                    PatternUnderTest{"quoted_header", quoted_header,
                                     "\\\"[A-Za-z_][A-Za-z0-9_]*.[Hh]\\\""}),
    [](const testing::TestParamInfo<PatternUnderTest>& p) { return p.param.name; });

}  // namespace
}  // namespace vorlix
