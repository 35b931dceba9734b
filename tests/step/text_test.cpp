// The texts the step program writes, byte for byte: depfile rules, records,
// the trapped-line warnings, the umbrella header; and the paths it names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "depfile.h"
#include "paths.h"
#include "record.h"
#include "trapped.h"
#include "umbrella.h"

namespace vorlixstep {
namespace {

TEST(Depfile, PathsAreEscapedAsGnuMakeReadsThem) {
  struct Case {
    const char* path;
    const char* rule_path;
  };
  // Backslashes are doubled only where they run up to a byte that needs escaping, which then gets
  // one more. One backslash before a space becomes three, two before # become five. A dollar sign
  // is doubled instead, and bytes above 127 pass unchanged.
  const Case cases[] = {
      {"h/x.h", "h/x.h"},
      {"my dir/x.h", "my\\ dir/x.h"},
      {"a#b/x.h", "a\\#b/x.h"},
      {"c:d/x.h", "c\\:d/x.h"},
      {"$HOME/x.h", "$$HOME/x.h"},
      {"a\\b/x.h", "a\\b/x.h"},        // a backslash before an ordinary byte stands
      {"a\\ b/x.h", "a\\\\\\ b/x.h"},  // before an escaped one, it is doubled
      {"a\\\\#/x.h", "a\\\\\\\\\\#/x.h"},
      {"a*b?/[c].h", "a\\*b\\?/\\[c].h"},  // no wildcard of make's
      {"R&D/(x)'y\"/\xc3\xa9.h", "R&D/(x)'y\"/\xc3\xa9.h"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_EQ(make_rule_path(c.path, &problem), c.rule_path) << c.path;
    EXPECT_EQ(problem, "") << c.path;
  }
}

// These bytes have a meaning in a rule: a line feed ends it, % makes it a pattern, a semicolon
// starts a recipe, | starts order-only prerequisites, = makes an assignment. A backslash at the
// end would escape whatever follows the path. Refusal is an empty result together with a filled
// problem.
TEST(Depfile, PathsNoRuleCanNameAreRefusedByName) {
  for (const char* path :
       {"a\nb/x.h", "a\rb/x.h", "a\tb/x.h", "a%/x.h", "a;b/x.h", "a|b/x.h", "a=b/x.h", "dir\\"}) {
    std::string problem;
    EXPECT_EQ(make_rule_path(path, &problem), "") << path;
    EXPECT_TRUE(problem.starts_with(std::string("a depfile cannot name ") + path + ": "))
        << problem;
  }
  std::string problem;
  // One path that cannot be named refuses the whole text, so no depfile with a header left out is
  // produced.
  EXPECT_EQ(depfile_text("s", {"h/x.h", "h/a\nb.h"}, &problem), "");
  EXPECT_NE(problem, "");
}

// The rule without prerequisites or recipe matters once the header is deleted or renamed: make
// then takes it as updated and remakes the stamp, instead of stopping because it has no rule for
// the header.
TEST(Depfile, TheStampNeedsTheHeaderAndTheHeaderHasAnEmptyRule) {
  std::string problem;
  EXPECT_EQ(depfile_text("my dir/x.h.stamp", {"my dir/x.h"}, &problem),
            "my\\ dir/x.h.stamp: my\\ dir/x.h\nmy\\ dir/x.h:\n");
  EXPECT_EQ(problem, "");
}

TEST(Depfile, AStampOfManyStepsNeedsEveryHeader) {
  std::string problem;
  EXPECT_EQ(depfile_text("d/list.stamp", {"d/a.h", "e/b.h"}, &problem),
            "d/list.stamp: d/a.h e/b.h\nd/a.h:\ne/b.h:\n");
  EXPECT_EQ(problem, "");
}

TEST(Record, TextRoundTripsWithEveryByte) {
  Record record;
  record.set("header", "ring.h", {"f:12:00000000000000ab"});
  // Tab separates the fields and a line feed ends the entry, so both are escaped inside a name or
  // value, as are the carriage return and the backslash itself.
  record.set("source", "a\tb\\c\nd\re.c", {"l:/x\\y/\tz", "f:0:cbf29ce484222325"});
  record.set("temporary", "ring.h__", {"*"});
  std::string text = record_text(record);
  EXPECT_EQ(text,
            "vorlixstep record 1\n"
            "header\tring.h\tf:12:00000000000000ab\n"
            "source\ta\\tb\\\\c\\nd\\re.c\tl:/x\\\\y/\\tz\tf:0:cbf29ce484222325\n"
            "temporary\tring.h__\t*\n");
  Record back;
  ASSERT_TRUE(parse_record(text, &back));
  EXPECT_EQ(back, record);
}

// In order: no text, another format number, a first line without its line feed, an entry without a
// name, one with an empty name, an unknown escape, and a last line cut off before its line feed.
TEST(Record, TextThatIsNoRecordIsRefused) {
  Record record;
  for (const char* text :
       {"", "vorlixstep record 2\n", "vorlixstep record 1", "vorlixstep record 1\nheader\n",
        "vorlixstep record 1\nheader\t\n", "vorlixstep record 1\nheader\tx\\q\n",
        "vorlixstep record 1\nheader\tx.h"})
    EXPECT_FALSE(parse_record(text, &record)) << text;
  // The first line alone is a valid record with no entries.
  EXPECT_TRUE(parse_record("vorlixstep record 1\n", &record));
  EXPECT_TRUE(record.names.empty());
}

// The headers include names that themselves end in or contain the suffixes, such as x.record.
// Taking a file name apart must remove just the one suffix that was added and give back both
// header and kind.
TEST(Record, ItsFilesBelongToOneHeaderEach) {
  for (RecordFileKind kind : {RecordFileKind::record, RecordFileKind::record_temporary,
                              RecordFileKind::link_temporary, RecordFileKind::copy_temporary}) {
    for (const char* header : {"ring.h", "x.record", "y.record-new", "z.link-new.h"}) {
      std::optional<RecordFile> file = record_file_of(record_file_name(header, kind));
      ASSERT_TRUE(file) << header;
      EXPECT_EQ(file->header, header);
      EXPECT_EQ(file->kind, kind) << header;
    }
  }
  EXPECT_FALSE(record_file_of("notes.txt"));
  // The suffix is there, but no header name is left in front of it.
  EXPECT_FALSE(record_file_of(".record"));
}

TEST(Trapped, OneLinePerTrappedLineWithTheFix) {
  std::vector<TrappedLine> lines = {
      {1, TrapReason::first_line_skipped},
      {4, TrapReason::line_after_comment_skipped},
      {9, TrapReason::copied_as_comment}};
  // The last argument picks the word: false gives "warning", true gives "error". The rest of the
  // line stays the same, and an empty list gives an empty text.
  EXPECT_EQ(trapped_lines_text("src/ring.c", lines, false),
            "src/ring.c:1: warning: the first line is skipped; put a blank line before it\n"
            "src/ring.c:4: warning: the line right after the leading comment is skipped; put a "
            "blank line before it\n"
            "src/ring.c:9: warning: a line holding \"//\" is copied into the header as part of "
            "the leading comment; put a blank line before it\n");
  EXPECT_EQ(trapped_lines_text("ring.c", {{1, TrapReason::first_line_skipped}}, true),
            "ring.c:1: error: the first line is skipped; put a blank line before it\n");
  EXPECT_EQ(trapped_lines_text("ring.c", {}, true), "");
}

TEST(Umbrella, IncludesEachHeaderOnceInByteOrderInAHeadersFrame) {
  // Byte order puts capitals before small letters, so Zed.h leads, and ring.h, given twice,
  // appears once. In the guard, "-" and "." become underscores: all-in.h gives ALL_IN_H.
  EXPECT_EQ(umbrella_text("all-in.h", {"ring.h", "Zed.h", "ring.h", "a b.h", "sub/x.h"}),
            "#ifndef ALL_IN_H\r\n#define ALL_IN_H\r\n\r\n"
            "#include \"Zed.h\"\r\n#include \"a b.h\"\r\n#include \"ring.h\"\r\n"
            "#include \"sub/x.h\"\r\n\r\n#endif\r\n");
  // With no headers the blank lines before and after the list remain, hence two in a row.
  EXPECT_EQ(umbrella_text("all.h", {}), "#ifndef ALL_H\r\n#define ALL_H\r\n\r\n\r\n#endif\r\n");
}

TEST(Paths, AbsolutePathsAreResolvedByName) {
  EXPECT_EQ(absolute_path("/work", "src/x.c"), "/work/src/x.c");
  EXPECT_EQ(absolute_path("/work", "./src//./x.c"), "/work/src/x.c");
  EXPECT_EQ(absolute_path("/work/a", "../b/x.c"), "/work/b/x.c");
  EXPECT_EQ(absolute_path("/work", "/abs/./x.c"), "/abs/x.c");
  EXPECT_EQ(absolute_path("/work", ""), "/work");
  // The root has no parent, so ".." there is dropped.
  EXPECT_EQ(absolute_path("/", "../x"), "/x");
}

// A path is shortened only when the directory is followed by a slash: /work/hx/x merely begins
// with the same letters as /work/h and stays whole, as does the directory itself. The root already
// ends in its slash, so /x gives x.
TEST(Paths, NamesBelowADirectoryAreNamedFromIt) {
  EXPECT_EQ(name_from("/work/h", "/work/h/x.h.stamp"), "x.h.stamp");
  EXPECT_EQ(name_from("/work/h", "/work/h/sub/x"), "sub/x");
  EXPECT_EQ(name_from("/work/h", "/work/hx/x"), "/work/hx/x");
  EXPECT_EQ(name_from("/work/h", "/work/h"), "/work/h");
  EXPECT_EQ(name_from("/", "/x"), "x");
  EXPECT_EQ(join_path("", "x"), "x");
  EXPECT_EQ(join_path("d/", "x"), "d/x");
  // An absolute second path wins over the directory.
  EXPECT_EQ(join_path("d", "/x"), "/x");
  EXPECT_EQ(file_name("a/b/c.c"), "c.c");
}

}  // namespace
}  // namespace vorlixstep
