// Header name, guard symbol and options derived from the command line.
#include "settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vorlix {
namespace {

// Checks names and options through tables whose rows each run as a test of their own. The first
// table feeds one source argument to both name functions, the second passes whole argument lists
// through settings_from_arguments, and the last calls scan_options alone on a fresh Settings. The
// second also covers the path on which no Settings comes back but an UnknownOption.
struct NameCase {
  const char* source_argument;
  const char* header_name;
  // nullopt means that the argument yields no guard symbol at all, which differs from an empty
  // one.
  std::optional<std::string> guard_symbol;
};

class DerivedNames : public testing::TestWithParam<NameCase> {};

TEST_P(DerivedNames, FollowTheSourceArgument) {
  const NameCase& c = GetParam();
  EXPECT_EQ(header_name_for(c.source_argument), c.header_name) << c.source_argument;
  EXPECT_EQ(guard_symbol_for(c.source_argument), c.guard_symbol) << c.source_argument;
}

// The two names are cut differently. The header takes what follows the last '/', '\\' or ':' and
// replaces everything from the first dot, so foo.bar.cpp gives foo.h. The guard takes the first
// path part that has a dot, up to its last dot: foo.bar.cpp gives FOO_BAR_H, but dir.d/foo gives
// DIR_H and ./foo.c just _H. Bytes other than letters, digits included, become '_', and without a
// dot there is no guard.
INSTANTIATE_TEST_SUITE_P(
    Table, DerivedNames,
    testing::Values(NameCase{"foo.cpp", "foo.h", "FOO_H"},
                    NameCase{"C:\\src\\foo.bar.cpp", "foo.h", "FOO_BAR_H"},
                    NameCase{"src/my-mod2.c", "my-mod2.h", "MY_MOD__H"},
                    NameCase{"C:foo.cxx", "foo.h", "C_FOO_H"}, NameCase{"./foo.c", "foo.h", "_H"},
                    NameCase{"../lib/x.cxx", "x.h", "__H"}, NameCase{"dir.d/foo", "foo", "DIR_H"},
                    NameCase{"foo", "foo", std::nullopt},
                    NameCase{"src\\list.cpp", "list.h", "LIST_H"},
                    NameCase{"a b\xe9.c", "a b\xe9.h", "A_B__H"}, NameCase{"", "", std::nullopt},
                    NameCase{"-", "-", std::nullopt}, NameCase{"dir/", "", std::nullopt}));

// arguments[0] is the program name. When unknown_option is set, the fields after it are not looked
// at.
struct ArgumentsCase {
  std::vector<std::string> arguments;
  const char* unknown_option;  // nullptr: the arguments are settings
  const char* source_argument;
  const char* output_target;
  bool line_numbers;
  bool compare;
};

class SettingsFromArguments : public testing::TestWithParam<ArgumentsCase> {};

// The output target is the header, or in compare mode the temporary header
// beside it.
TEST_P(SettingsFromArguments, DeriveEveryNameOrNameTheUnknownOption) {
  const ArgumentsCase& c = GetParam();
  std::variant<Settings, UnknownOption> result = settings_from_arguments(c.arguments);
  if (c.unknown_option != nullptr) {
    ASSERT_TRUE(std::holds_alternative<UnknownOption>(result));
    EXPECT_EQ(std::get<UnknownOption>(result).argument, c.unknown_option);
    EXPECT_EQ(std::get<UnknownOption>(result).program, c.arguments[0]);
    // The variant holds no Settings here, so the checks below would not apply.
    return;
  }
  ASSERT_TRUE(std::holds_alternative<Settings>(result));
  const Settings& settings = std::get<Settings>(result);
  EXPECT_EQ(settings.program, c.arguments.empty() ? "" : c.arguments[0]);
  EXPECT_EQ(settings.source_argument, c.source_argument);
  EXPECT_EQ(settings.output_target, c.output_target);
  EXPECT_EQ(settings.line_numbers, c.line_numbers);
  EXPECT_EQ(settings.compare, c.compare);
}

// Options are read behind the source argument, in either case. "--" lets a source begin with a
// dash: after it "-x.c" is the source, while the same word in first place is an unknown option. A
// lone "-" is a source, and an empty list gives an empty program name.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsFromArguments,
    testing::Values(
        ArgumentsCase{{"vorlix", "src/list.cpp"}, nullptr, "src/list.cpp", "list.h", false, false},
        ArgumentsCase{
            {"vorlix", "src/list.cpp", "-c"}, nullptr, "src/list.cpp", "list.h__", false, true},
        ArgumentsCase{{"vorlix", "a.c", "-L", "-C"}, nullptr, "a.c", "a.h__", true, true},
        ArgumentsCase{{"vorlix", "--", "-x.c", "-l"}, nullptr, "-x.c", "-x.h", true, false},
        ArgumentsCase{{"vorlix", "-x.c"}, "-x.c", "", "", false, false},
        ArgumentsCase{{"vorlix", "-"}, nullptr, "-", "-", false, false},
        ArgumentsCase{{"vorlix"}, nullptr, "", "", false, false},
        ArgumentsCase{{}, nullptr, "", "", false, false}));

TEST(ReadsStandardInput, ForDashEmptyAndEquals) {
  EXPECT_TRUE(reads_standard_input("-"));
  EXPECT_TRUE(reads_standard_input(""));
  EXPECT_TRUE(reads_standard_input("a=b.c"));
  EXPECT_FALSE(reads_standard_input("--"));
  EXPECT_FALSE(reads_standard_input("a.c"));
}

struct OptionCase {
  std::vector<std::string> candidates;
  bool line_numbers;
  bool compare;
};

class ScanOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(ScanOptions, LooksAtTheFirstTwoBytesInAnyCase) {
  Settings settings;
  settings.option_candidates = GetParam().candidates;
  // Only option_candidates is filled in, so both flags must come from the candidates or from their
  // defaults.
  scan_options(&settings);
  EXPECT_EQ(settings.line_numbers, GetParam().line_numbers);
  EXPECT_EQ(settings.compare, GetParam().compare);
}

// A candidate counts when its first byte is '-' and its second is l or c in either case; the rest
// is ignored, so "-Compare" acts as "-c". Others are passed over without an error, and repeating
// an option changes nothing.
INSTANTIATE_TEST_SUITE_P(Table, ScanOptions,
                         testing::Values(OptionCase{{}, false, false},
                                         OptionCase{{"-l", "-c"}, true, true},
                                         OptionCase{{"-Compare", "-Lines"}, true, true},
                                         OptionCase{{"-x", "bar.cpp"}, false, false},
                                         OptionCase{{"-Lx"}, true, false},
                                         OptionCase{{"-", "-X", "L", "C-"}, false, false},
                                         OptionCase{{"-C", "-C"}, false, true}));

}  // namespace
}  // namespace vorlix
