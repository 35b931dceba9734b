// The model of what vorlix writes, against the export rules' own examples.
#include "preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text.h"

namespace vorlixadopt {
namespace {

// Runs source text through the line splitter and the preview, keeping just the header lines.
std::vector<std::string> header_of(const std::string& source) {
  return preview_header(split_lines(source)).lines;
}

// One source text and the header lines expected from it, in order and without line ends.
struct Case {
  const char* source;
  std::vector<std::string> header;
};

// Most sources open with a blank line because the line that ends the leading comment is consumed;
// without it the EXPORT line would vanish, as in the last two cases. An expected "" ahead of a
// declaration comes with the export, not from that blank. An initializer is cut at its equals
// sign, so "int counter = 0;" becomes "extern int counter ;", while a const keeps its value.
TEST(Preview, WritesWhatTheExportRulesWrite) {
  const Case cases[] = {
      {"/* mod.c - lists */\nint x;\n", {"/* mod.h - lists */"}},
      {"// mod.c\n// see a.c and b.c\nint y;\n", {"// mod.h", "// see a.h and b.c"}},
      {"\nEXPORT int counter = 0;\n", {"", "extern int counter ;"}},
      {"\nEXPORT int f(int a,\n          int b)\n{\n",
       {"", "extern int f(int a,", "          int b);"}},
      {"\nEXPORT int f(void) {\n", {"", "extern int f(void) {;"}},
      {"\nEXPORT extern int x;\n", {"", " extern int x;"}},
      {"\nEXPORT void f(int a = 3)\n", {"", "extern void f(int a = 3);"}},
      {"\nEXPORT int f(int a) // a = count\n", {"", "extern int f(int a) // a ;"}},
      {"\nEXPORT struct_t *make(void);\n", {"", " struct_t *make(void);"}},
      {"\nEXPORT const int   LIMIT = 10;   // upper bound\n",
       {"", " const int LIMIT = 10; // upper bound"}},
      {"\nEXPORT inline int square(int v)\n{\n    return v * v;\n}\n",
       {"", " inline int square(int v)", "{", "    return v * v;", "}"}},
      {"\n#ifndef EXPORT\n#ifdef WIN\nint w;\n#endif\n#endif\n",
       {"", "", "#ifdef WIN", "int w;", "#endif"}},
      {"\n#ifndef EXPORT\nEXPORT   int   f(void);\n#endif\n", {"", "", " int f(void);"}},
      {"\nEXPORT /* macro */\n#define MAX(a, b) \\\n    ((a) > (b) ? (a) : (b))\n",
       {"", "", "#define MAX(a, b) \\", "    ((a) > (b) ? (a) : (b))"}},
      {"\nEXPORT\nint hidden;\n", {"", ""}},
      // The line that ends the leading comment is consumed.
      {"/* one */\nEXPORT int lost;\n", {"/* one */"}},
      {"EXPORT int x;\nint y;\n", {}},
  };
  // Streaming the source makes a failure name its case.
  for (const Case& c : cases) EXPECT_EQ(header_of(c.source), c.header) << c.source;
}

TEST(Preview, SaysWhatTheCommentCopyTookAndConsumed) {
  HeaderPreview p = preview_header(split_lines("/* a */\n// b\nint c; // d\n\nint e;\n"));
  // Three of the five lines count: the one with code before its comment is included, the blank
  // after it is not.
  EXPECT_EQ(p.comment_lines, 3u);
  EXPECT_EQ(p.consumed, 3u);
  EXPECT_EQ(preview_header(split_lines("/* a\n")).consumed, 1u);
}

TEST(Preview, NamesTheSourceLineOfEachHeaderLine) {
  HeaderPreview p = preview_header(split_lines("/* c */\n\nEXPORT int f(int a,\n  int b)\n"));
  EXPECT_EQ(p.lines, (std::vector<std::string>{"/* c */", "", "extern int f(int a,", "  int b);"}));
  EXPECT_EQ(p.from, (std::vector<std::size_t>{0, 2, 2, 3}));
}

}  // namespace
}  // namespace vorlixadopt
