// The splitter for command lines that arrive as one text.
#include "command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace vorlix {
namespace {

using Words = std::vector<std::string>;

// A directory tree held in memory; records which directories were listed.
struct FakeTree {
  std::map<std::string, Words> directories;
  Words listed;

  DirectoryLister lister() {
    return [this](const std::string& directory, Words* names) {
      listed.push_back(directory);
      auto it = directories.find(directory);
      if (it == directories.end()) return 2;  // no such directory
      *names = it->second;
      return 0;
    };
  }
};

struct SplitCase {
  const char* line;
  Words words;
};

class SplitWithoutPatterns : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitWithoutPatterns, GivesTheWords) {
  FakeTree tree;
  EXPECT_EQ(split_command_line(GetParam().line, tree.lister()), GetParam().words);
  EXPECT_TRUE(tree.listed.empty()) << "no word here is a pattern";
}

INSTANTIATE_TEST_SUITE_P(
    Quoting, SplitWithoutPatterns,
    testing::Values(SplitCase{"", {}}, SplitCase{" \t ", {}},
                    SplitCase{"vorlix foo.cpp -L", {"vorlix", "foo.cpp", "-L"}},
                    SplitCase{"  vorlix\t\tfoo.cpp \t -C  ", {"vorlix", "foo.cpp", "-C"}},
                    SplitCase{"p \"a b\"", {"p", "a b"}}, SplitCase{"p 'a\tb'", {"p", "a\tb"}},
                    SplitCase{"p x\"a b\"y", {"p", "xa by"}},
                    SplitCase{"p \"it's\" 'say \"hi\"'", {"p", "it's", "say \"hi\""}},
                    SplitCase{"p \"\" ''", {"p", "", ""}}, SplitCase{"p \"a\\\"b\"", {"p", "a\"b"}},
                    // The last backslash quotes the quote, so the quoted part goes on.
                    SplitCase{"p \"a\\b\\\\\" x", {"p", "a\\b\\\" x"}},
                    SplitCase{"p 'a\\'b", {"p", "a\\b"}}, SplitCase{"p 'a\\\"b'", {"p", "a\\\"b"}},
                    SplitCase{"p a\\\"b c\"", {"p", "a\\b c"}},
                    SplitCase{"p C:\\src\\a.c", {"p", "C:\\src\\a.c"}},
                    SplitCase{"p \"open to end", {"p", "open to end"}},
                    SplitCase{"p 'open\t\"to end", {"p", "open\t\"to end"}},
                    SplitCase{"\"C:\\my tools\\vorlix\" a.c", {"C:\\my tools\\vorlix", "a.c"}},
                    SplitCase{"p \"*.cpp\" '?' x\"[a]\"", {"p", "*.cpp", "?", "x[a]"}}));

// A tree with names that tell the wildcards apart.
FakeTree sample_tree() {
  FakeTree tree;
  tree.directories[""] = {"b.cpp", "a.cpp",    "B.cpp",  "ab.c",     ".hidden.cpp",
                          "a.h",   "\xe9.cpp", "x[1].c", "main.cxx", "-L"};
  tree.directories["src/"] = {"list.cpp", "queue.cpp", "notes.txt"};
  tree.directories["src\\"] = {"win.cpp"};
  tree.directories["set/"] = {"]a.c", "^b.c", "-c.c", "a.c"};
  tree.directories["C:"] = {"drive.h", "x.c"};
  return tree;
}

struct PatternCase {
  const char* line;
  Words words;
};

class SplitWithPatterns : public testing::TestWithParam<PatternCase> {};

TEST_P(SplitWithPatterns, ExpandsToSortedMatches) {
  FakeTree tree = sample_tree();
  EXPECT_EQ(split_command_line(GetParam().line, tree.lister()), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Wildcards, SplitWithPatterns,
    testing::Values(
        // Byte order: "." before capitals before small letters, bytes above 127 last.
        PatternCase{"p *.cpp", {"p", ".hidden.cpp", "B.cpp", "a.cpp", "b.cpp", "\xe9.cpp"}},
        PatternCase{"p ?.cpp", {"p", "B.cpp", "a.cpp", "b.cpp", "\xe9.cpp"}},
        // Letter case is ignored, as the file names ignore it; other bytes match exactly.
        PatternCase{"p *.CPP", {"p", ".hidden.cpp", "B.cpp", "a.cpp", "b.cpp", "\xe9.cpp"}},
        PatternCase{"p A.*", {"p", "a.cpp", "a.h"}}, PatternCase{"p \xc9.cpp*", {"p", "\xc9.cpp*"}},
        PatternCase{"p ??.c", {"p", "ab.c"}},
        PatternCase{"p [ab].cpp", {"p", "B.cpp", "a.cpp", "b.cpp"}},
        PatternCase{"p [a-z].cpp", {"p", "B.cpp", "a.cpp", "b.cpp"}},
        PatternCase{"p [!a-z].cpp", {"p", "\xe9.cpp"}},
        PatternCase{"p [^ab].cpp", {"p", "\xe9.cpp"}},
        PatternCase{"p a*", {"p", "a.cpp", "a.h", "ab.c"}},
        PatternCase{"p *.c*",
                    {"p", ".hidden.cpp", "B.cpp", "a.cpp", "ab.c", "b.cpp", "main.cxx", "x[1].c",
                     "\xe9.cpp"}},
        PatternCase{"p m*x*x", {"p", "main.cxx"}}, PatternCase{"p x[[]1].c", {"p", "x[1].c"}},
        // "]" first in a set, "-" last and "^" not first are members.
        PatternCase{"p set/[]]*", {"p", "set/]a.c"}},
        PatternCase{"p set/[!]]*", {"p", "set/-c.c", "set/^b.c", "set/a.c"}},
        PatternCase{"p set/[a-]*", {"p", "set/-c.c", "set/a.c"}},
        PatternCase{"p set/[b^]*", {"p", "set/^b.c"}},
        // A leading full stop is a byte like any other.
        PatternCase{"p .*.cpp", {"p", ".hidden.cpp"}},
        PatternCase{"p *hidden*", {"p", ".hidden.cpp"}},
        // Several patterns and plain words keep their places.
        PatternCase{"p -x [ab].cpp y *.h", {"p", "-x", "B.cpp", "a.cpp", "b.cpp", "y", "a.h"}},
        // A name that looks like an option is still just a match.
        PatternCase{"p -?", {"p", "-L"}},
        // The directory part stays in front; only the last component matches.
        PatternCase{"p src/*.cpp", {"p", "src/list.cpp", "src/queue.cpp"}},
        PatternCase{"p src\\*.cpp", {"p", "src\\win.cpp"}},
        PatternCase{"p \"src/\"q*", {"p", "src/queue.cpp"}},
        // A drive prefix names that drive's current directory.
        PatternCase{"p C:*.h", {"p", "C:drive.h"}},
        // No match, or a directory that cannot be listed: kept as typed, quotes removed.
        PatternCase{"p *.xyz", {"p", "*.xyz"}}, PatternCase{"p none/*.c", {"p", "none/*.c"}},
        PatternCase{"p \"my \"*.q", {"p", "my *.q"}},
        PatternCase{"p [unclosed", {"p", "[unclosed"}},
        // Quoted wildcards are literal, also in a word that is a pattern.
        PatternCase{"p \"*\".cpp", {"p", "*.cpp"}}, PatternCase{"p a'*'", {"p", "a*"}},
        PatternCase{"p x'['1]?c", {"p", "x[1].c"}}, PatternCase{"p '?'*", {"p", "?*"}}));

TEST(SplitCommandLine, ProgramNameIsNeverExpanded) {
  FakeTree tree = sample_tree();
  EXPECT_EQ(split_command_line("*.cpp a.?", tree.lister()), (Words{"*.cpp", "a.h"}));
}

TEST(SplitCommandLine, ListsTheCurrentDirectoryAsEmptyName) {
  FakeTree tree = sample_tree();
  split_command_line("p *.h src/*.txt src\\*", tree.lister());
  EXPECT_EQ(tree.listed, (Words{"", "src/", "src\\"}));
}

// The default lister reads the real file system.
class SplitInDirectory : public testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::path base =
        fs::temp_directory_path() / ("vorlix_split_" + std::to_string(std::random_device()()));
    ASSERT_TRUE(fs::create_directory(base));
    directory_ = base.generic_string();
    for (const char* name : {"zeta.cpp", "alpha.cpp", "Beta.cpp", "notes.txt", ".dot.cpp"}) {
      std::FILE* file = std::fopen((directory_ + "/" + name).c_str(), "w");
      ASSERT_NE(file, nullptr);
      std::fclose(file);
    }
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }
  std::string directory_;
};

TEST_F(SplitInDirectory, MatchesFilesSortedWithTheirDirectory) {
  const std::string& d = directory_;
  EXPECT_EQ(
      split_command_line("vorlix " + d + "/*.cpp -L"),
      (Words{"vorlix", d + "/.dot.cpp", d + "/Beta.cpp", d + "/alpha.cpp", d + "/zeta.cpp", "-L"}));
  EXPECT_EQ(split_command_line("vorlix '" + d + "/*.cpp'"), (Words{"vorlix", d + "/*.cpp"}));
  EXPECT_EQ(split_command_line("vorlix " + d + "/*.none"), (Words{"vorlix", d + "/*.none"}));
  EXPECT_EQ(split_command_line("vorlix " + d + "/.*"), (Words{"vorlix", d + "/.dot.cpp"}));
}

}  // namespace
}  // namespace vorlix
