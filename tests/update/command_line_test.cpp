/*
 * Checks how a command line is split into words, each table row pairing a line with the words
 * expected. Spaces and tabs part words outside double quotes, and a quote left open runs to the
 * end of the line.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitCase {
  const char* line;
  std::vector<std::string> words;
};

class SplitCommandLine : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, GivesTheWords) {
  EXPECT_EQ(vorlixsync::split_command_line(GetParam().line), GetParam().words);
}

// In a\\"b c" the first backslash stays and the second makes the quote literal, so the space still
// parts the words and the last quote adds nothing to "c".
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLine,
    testing::Values(SplitCase{"", {}}, SplitCase{" \t ", {}},
                    SplitCase{"sync a.h a.h__", {"sync", "a.h", "a.h__"}},
                    SplitCase{"  sync\t\ta  \t b\t", {"sync", "a", "b"}},
                    SplitCase{"sync \"my file.h\" b", {"sync", "my file.h", "b"}},
                    SplitCase{"sync \"tab\there\"", {"sync", "tab\there"}},
                    SplitCase{"sync dir\\\"x\"y z\"", {"sync", "dir\"xy z"}},
                    SplitCase{"sync \"a \\\" b\"", {"sync", "a \" b"}},
                    SplitCase{"sync \"\" b", {"sync", "", "b"}},
                    SplitCase{"sync \"open to the end", {"sync", "open to the end"}},
                    SplitCase{"sync C:\\dir\\a.h *.h ?.h", {"sync", "C:\\dir\\a.h", "*.h", "?.h"}},
                    SplitCase{"sync a\\\\\"b c\"", {"sync", "a\\\"b", "c"}},
                    SplitCase{"sync 'a b'", {"sync", "'a", "b'"}}));

}  // namespace
