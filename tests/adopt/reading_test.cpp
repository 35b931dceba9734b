// How vorlixadopt reads C and C++ text: tokens, the top level of a file,
// and declarations compared by their types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "declaration.h"
#include "lexer.h"
#include "structure.h"
#include "text.h"

namespace vorlixadopt {
namespace {

// Checks the reader in stages: lex splits text into tokens, parse_structure groups the tokens into
// top-level items, and analyse_declaration turns one declaration into a signature that
// compare_signatures weighs against another. The helpers words, shape_of and declaration each run
// their stage on a source string and reduce the result to something a table of cases can hold. The
// table loops stream the source into the failure message, so a failing row identifies itself.
std::vector<std::string> words(const std::string& source) {
  Text text(source);
  Tokens tokens = lex(text);
  EXPECT_FALSE(tokens.problem) << source;
  std::vector<std::string> out;
  for (const Token& t : tokens.list) out.emplace_back(spelling(text, t));
  return out;
}

TEST(Lexer, CommentsLiteralsAndDirectivesAreOneTokenEach) {
  EXPECT_EQ(words("int a; /* x\n y */ // z\n"),
            (std::vector<std::string>{"int", "a", ";", "/* x\n y */", "// z"}));
  // A backslash before the line end continues the directive, and its trailing comment stays in the
  // same token. M(1) on the following line is split up as ordinary code.
  EXPECT_EQ(words("#define M(a) \\\n  (a) // c\nM(1)\n"),
            (std::vector<std::string>{"#define M(a) \\\n  (a) // c", "M", "(", "1", ")"}));
  // Comment marks inside a string stay part of it, and the raw string ends only at its own
  // delimiter, so the quote within does not close it. The u8 prefix belongs to its literal.
  EXPECT_EQ(words("s = \"a\\\"b // no\" 'c' R\"x(\")x\" u8\"d\";\n"),
            (std::vector<std::string>{"s", "=", "\"a\\\"b // no\"", "'c'", "R\"x(\")x\"", "u8\"d\"",
                                      ";"}));
  // The plus sign after the exponent letter is part of the number, not an operator.
  EXPECT_EQ(words("a::b->c ... 1.5e+3 x"),
            (std::vector<std::string>{"a", "::", "b", "->", "c", "...", "1.5e+3", "x"}));
  // A "#" that does not begin a line is no directive.
  EXPECT_EQ(words("a # b\n  # if X\n"), (std::vector<std::string>{"a", "#", "b", "# if X"}));
}

TEST(Lexer, AnOpenCommentIsAProblemAtItsLine) {
  Text text("int a;\n/* never\nclosed\n");
  Tokens tokens = lex(text);
  ASSERT_TRUE(tokens.problem);
  // Lines count from 0 here: the comment opens on the second line, so 1 is expected. The position
  // is where it opens, not where the text runs out.
  EXPECT_EQ(tokens.problem->line, 1u);
  EXPECT_EQ(tokens.problem->text, "this comment is never closed");
}

struct Shape {
  const char* source;
  const char* items;  // kind letters: d directive, c comment, D declaration, F definition,
                      // ( scope open, ) scope close; O old-style, S split, U unterminated
};

// Writes one letter per item, followed by its flags, so a split declaration reads "DS". When
// problem is given it is set in either case, to an empty string if parsing found nothing wrong.
std::string shape_of(const std::string& source, std::string* problem = nullptr) {
  Text text(source);
  Tokens tokens = lex(text);
  Structure s = parse_structure(text, tokens.list);
  if (problem) *problem = s.problem ? s.problem->text : "";
  std::string out;
  for (const Item& it : s.items) {
    // The item kind's numeric value indexes this string, so the letters must stay in the order of
    // the enumerators; reordering one without the other changes what the expected strings mean.
    out += "dcDF()"[static_cast<int>(it.kind)];
    if (it.old_style) out += 'O';
    if (it.split) out += 'S';
    if (it.unterminated) out += 'U';
  }
  return out;
}

TEST(Structure, ItemsOfTheTopLevel) {
  // Some rows show what counts as one item: parameter declarations before an old-style body join
  // the definition (FO), two conditional headers sharing one body give a single F after the
  // directive, and a semicolon after a function's closing brace adds nothing. Text that reaches
  // #endif without an end is marked U.
  const Shape cases[] = {
      {"#include <a.h>\n/* c */\nint f(void);\nint f(void) { return 0; }\n", "dcDF"},
      {"struct s { int a; } x;\nenum e { A = 1, B };\nint t[] = { 1, 2 };\n", "DDD"},
      {"namespace n { int f(); }\nextern \"C\" {\nint g(void);\n}\n", "(D)(D)"},
      {"int f(a, b) int a; char *b; { return a; }\n", "FO"},
      {"#ifdef X\nint f(int a) {\n#else\nint f(long a) {\n#endif\n  return 0;\n}\n", "dF"},
      {"int f(int a\n#ifdef X\n, int b\n#endif\n);\n", "DS"},
      {"#ifdef mkinit\nINCLUDE \"x.h\"\nINIT {\n  go();\n}\n#endif\n\nint n;\n", "dDUdD"},
      {"#ifdef X\n__attribute__((cold))\n#endif\nint f(void);\n", "dDUdDS"},
      {"MACRO { a; }\nint n;\n", "FD"},
      {"X& operator=(const X& o) { return *this; }\n", "F"},
      {"G_BEGIN_DECLS\nint f(void);\n", "D"},
      {"int f(void) { return 0; };\n", "F"},
  };
  for (const Shape& c : cases) EXPECT_EQ(shape_of(c.source), c.items) << c.source;
}

TEST(Structure, WhatCannotBeFollowedIsAProblem) {
  const std::pair<const char*, const char*> cases[] = {
      {"int f(void) {\n", "this '{' is never closed"},
      {"int a; }\n", "this '}' closes nothing"},
      {"int f(int a];\n", "this ']' does not match the '(' at line 1"},
      {"#if A\nint a;\n", "this #if is never closed"},
      {"#endif\n", "#endif without #if"},
      {"#else\n", "#else without #if"},
      {"namespace n { int a }\n", "this declaration has no end before the '}' at line 1"},
  };
  for (const auto& [source, problem] : cases) {
    std::string text;
    // Only the problem text matters here, so the returned item letters are dropped.
    shape_of(source, &text);
    EXPECT_EQ(text, problem) << source;
  }
}

TEST(Structure, ConditionalsAndScopesAreLinked) {
  Text text(
      "#ifdef __cplusplus\nextern \"C\" {\n#endif\nint f(void);\n#ifdef __cplusplus\n}\n#endif\n");
  Structure s = parse_structure(text, lex(text).list);
  // In order, the items are #ifdef, the opening extern "C", #endif, the prototype, #ifdef, the
  // closing brace and #endif. The links checked below are indexes into this list.
  ASSERT_EQ(s.items.size(), 7u);
  EXPECT_EQ(s.items[0].partner, 2);  // #ifdef and its #endif
  EXPECT_EQ(s.items[1].condition, 0);
  EXPECT_EQ(s.items[1].partner, 5);  // extern "C" { and its }
  EXPECT_EQ(s.items[1].scope_name, "C");
  // The scope reaches past the conditional it was opened in: f has item 1 as its parent, yet its
  // condition is -1 because it stands outside both #ifdef blocks.
  EXPECT_EQ(s.items[3].parent, 1);
  EXPECT_EQ(s.items[3].condition, -1);
}

// Passes the whole token range as one declaration, so the source must hold just one. Sources are
// read as C unless the caller asks for C++.
Declaration declaration(const std::string& source, Language language = Language::c) {
  Text text(source);
  Tokens tokens = lex(text);
  return analyse_declaration(text, tokens.list, 0, static_cast<std::uint32_t>(tokens.list.size()),
                             language);
}

struct Read {
  const char* source;
  DeclarationKind kind;
  const char* name;
  const char* shown;  // the signature as show_signature writes it
};

TEST(Declaration, NamesKindsAndTypesWithoutParameterNames) {
  using K = DeclarationKind;
  // The expected text shows the normalising: an array parameter becomes a pointer (char *argv[]
  // gives char **), const on the parameter itself is dropped, and a redundant int disappears from
  // unsigned long int. Leading words such as API and typedef are not shown.
  const Read cases[] = {
      {"int f(void)", K::function, "f", "int f()"},
      {"struct node *list_push(struct node *head, struct node *n)", K::function, "list_push",
       "struct node *list_push(struct node *, struct node *)"},
      {"const char *const names[]", K::variable, "names", "const char *const names[]"},
      {"unsigned long int n", K::variable, "n", "unsigned long n"},
      {"void (*signal(int sig, void (*handler)(int)))(int)", K::function, "signal",
       "void(*signal(int, void(*)(int)))(int)"},
      {"int (*handler)(int code)", K::variable, "handler", "int(*handler)(int)"},
      {"int main(int argc, char *argv[])", K::function, "main", "int main(int, char **)"},
      {"void f(const int x, char *const p)", K::function, "f", "void f(int, char *)"},
      {"size_t count(size_t, FILE *fp)", K::function, "count", "size_t count(size_t, FILE *)"},
      {"API int g(int x)", K::function, "g", "int g(int)"},
      {"typedef int t", K::other, "t", "int t"},
  };
  for (const Read& c : cases) {
    Declaration d = declaration(c.source);
    EXPECT_EQ(d.kind, c.kind) << c.source;
    EXPECT_EQ(d.name, c.name) << c.source;
    EXPECT_EQ(show_signature(d.signature, d.name), c.shown) << c.source;
  }
  // A leading word counts as decoration only when a type still follows it. In the Ring case the
  // word is itself the return type, so the decoration is empty.
  EXPECT_EQ(declaration("API int g(int x)").decoration, "API");
  EXPECT_EQ(declaration("STATIC void\nf(void)").decoration, "STATIC");
  EXPECT_EQ(declaration("Ring *ring_new(void)").decoration, "");
  EXPECT_TRUE(declaration("const char *f(void)").leading_const);
  EXPECT_TRUE(declaration("int a = 1, b").several);
  Declaration cxx = declaration("bool geo::operator==(const P &a, const P &b)", Language::cxx);
  // The name excludes its scope, which is kept apart as the qualifier.
  EXPECT_EQ(cxx.name, "operator==");
  EXPECT_EQ(cxx.qualifier, "geo");
  EXPECT_TRUE(declaration("std::string show(int digits = 2)", Language::cxx).default_arguments);
  EXPECT_EQ(declaration("extern \"C\" int f(void)", Language::cxx).linkage, "C");
}

struct Pair {
  const char* declared;
  const char* defined;
  Agreement agreement;
};

TEST(Declaration, ADeclarationAgainstItsDefinition) {
  using A = Agreement;
  // The undecided rows turn on something the two texts alone cannot settle: whether size_t is
  // unsigned long, whether node names struct node, or an attribute present on one side only. A
  // differing array bound has its own result, while a differing return type, parameter type or
  // parameter count contradicts.
  const Pair cases[] = {
      {"extern int f(int)", "int f(int count)", A::same},
      {"int f()", "int f(void)", A::same},
      {"char const *name(void)", "const char *name(void)", A::same},
      {"unsigned f(int a[])", "unsigned int f(int *a)", A::same},
      {"void f(int)", "void f(const int x)", A::same},
      {"long area(int, int)", "int area(int w, int h)", A::contradicts},
      {"int f(char *)", "int f(const char *s)", A::contradicts},
      {"int f(int)", "int f(int a, int b)", A::contradicts},
      {"size_t f(void)", "unsigned long f(void)", A::undecided},
      {"node *f(void)", "struct node *f(void)", A::undecided},
      {"void die(void) __attribute__((noreturn))", "void die(void)", A::undecided},
      {"extern int t[4]", "int t[]", A::bounds},
  };
  for (const Pair& c : cases)
    EXPECT_EQ(
        compare_signatures(declaration(c.declared).signature, declaration(c.defined).signature),
        c.agreement)
        << c.declared << " / " << c.defined;
}

}  // namespace
}  // namespace vorlixadopt
