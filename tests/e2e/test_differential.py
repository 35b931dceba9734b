"""Differential test: the built generator against the plain model in
header_model.py, on a few thousand random sources made of the export rules'
corner cases (leading comments, export blocks, every form of export line, line
ends of every kind, byte 26, sources that stop in the middle of a rule).

For each case the header bytes must equal the model's, standard output must be
the banner and the "SOURCE -> HEADER" line, standard error empty, status 0.

Run as: test_differential.py VORLIX [CASES] [SEED]
"""
import difflib
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import header_model  # noqa: E402
sys.path.insert(1, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import report_lines  # noqa: E402

CASES_PER_DIR = 400
MAX_REPORTED = 10

SOURCE_NAMES = [b"m.c", b"sub/x.cpp", b"a.b.cxx", b"./q.c", b"d.d/y.C", b"Mod2.cxx", b"C:n.c"]
if os.environ.get("VORLIX_TEST_PLATFORM") == "windows":
    # C: is a drive there, not part of a file name in the current directory.
    SOURCE_NAMES = [name for name in SOURCE_NAMES if b":" not in name]
LINE_OPTIONS = [b"-L", b"-l", b"-Lines"]

# --- vocabulary ------------------------------------------------------------

LEADING_COMMENTS = [
    [],
    [],
    ["/* mod.c - lists */"],
    ["/*", "", "mod.cpp: queue */"],
    ["// mod.c", "// see a.c and b.c"],
    ["/* one */", "// two", "// three"],
    ["/* one */", "int n; // count"],
    ["/*/"],
    ["  /* indented, so not a block start */"],
    ["  // indented line comment x.Cxx"],
    ["/* a.config a.CPP and c.Cxx", " * b.cpp, d.cXX, e.cc, f.C */ int after;"],
    ["/* comment that is never closed", "EXPORT int x;", "#ifndef EXPORT"],
    ["// x.c", "EXPORT int y; // still a comment line"],
    ["EXPORT int first;"],
    ["#ifndef EXPORT"],
    ["/* c */ EXPORT int z;"],
    ["//"],
    ["/* p.cXX q.cpp */", "// q.CPP and r.cxx", "// .c.cpp"],
    ["/**/", "//", "/* // */"],
]

DIRECTIVE_LINES = [
    '#include "list.h"', "#include <stdio.h>", '#include "my-mod.h"', '#include "sub/x.h"',
    '#include "list.hpp"', '#  include "x.h"', '#include"x.h"', '#include "config_h"',
    '#include "a.h" // used by b', '#include "list2.h"', '#include "_u.H"', '#include x"ab.h"y',
    '#include ""', '#include "a"', '#include "1a.h"', '#include "a.hh"', "#include",
    '\t#include   "tab.h"', '#include "a.h"\r', "#define MAX(a, b) \\",
    "    ((a) > (b) ? (a) : (b))", "#define X \\ ", "#define Y 1", "#pragma once", "# if X",
    "#", "#ifndef EXPORT", "#endif", "int hidden;", "", "   ", "EXPORT int x;", "EXPORT",
    "\\", "#define Z \\\\",
]

CONTINUATION_LINES = ["  more \\", "  last", "\\", "", "EXPORT int c;", "#endif", "x \\ "]

DIRECTIVE_MARKERS = ["EXPORT", "EXPORT // needed by every user", "EXPORT /* macro */",
                     "EXPORT /* counter */ int n;", "EXPORT //x = 1", "EXPORT /**/",
                     "EXPORT //", "EXPORT\t/*"]

KEYWORD_HEADS = [
    "EXPORT typedef unsigned long ulong;", "EXPORT class Stack {", "EXPORT class Stack",
    "EXPORT inline int square(int v)", "EXPORT const int   LIMIT = 10;   // upper bound",
    "EXPORT struct_t *make(void);", "EXPORT const2 x = 1;", "EXPORT template <class T>",
    "EXPORT struct Point", "EXPORT enum E { A, B }", "EXPORT enum E { A, B }}",
    "EXPORT union U {", "EXPORT class{", "EXPORT typedef struct {", "EXPORT struct S { int a;",
    "EXPORT inline void f() { }", "EXPORT class Fwd", "EXPORT enum{A}", "EXPORT template<>",
    "EXPORT struct }{", "EXPORT const",
]

BODY_LINES = [
    "    int top;", "public:", "    void push(int v);", "};", "}", "{", "    return v * v;",
    "T max2(T a, T b) { return a > b ? a : b; }", "    int x, y;", "    EXPORT int f();",
    "  { nested {", "  } }", "}}", "{{", "", "\t// comment { ", "int a", "#endif", "EXPORT",
    "#ifndef EXPORT", "x;", "  char c = '}';",
]

EXTERN_HEADS = [
    "EXPORT int counter = 0;", "EXPORT int table[10];", "EXPORT void f(int a = 3)",
    "EXPORT X& operator=(const X&)", "EXPORT int f(int a,", "EXPORT int f(void) {",
    "EXPORT extern int x;", "EXPORT extern int y = 2;", "EXPORT int f(int a = 3);",
    "EXPORT bool operator==(const X&, const X&);", "EXPORT int my_operator_count = 0;",
    "EXPORT int f(void); // doc", "EXPORT int f(int a) // doc",
    "EXPORT int f(int a) // a = count", "EXPORT char *names[] = {", "EXPORT int",
    "EXPORT constexpr int K = 4;", "EXPORT Class *p;", "EXPORT enumerate x;",
    "EXPORT int g(int a))", "EXPORT int h((", "EXPORT =x;", "EXPORT int a; int b = 1;",
    "EXPORT extern", "EXPORT int s = f(1);", "EXPORT int t = (1;", "EXPORT 0", "EXPORT ;",
    "EXPORT int k(int a = (1), int b);", "EXPORT int w = 3; // c = d", "EXPORT externx int q;",
    "EXPORT int f(/* ( */ void);", "EXPORT /x int r;", "EXPORT Typedef t;",
]

CONTINUED_ARGS = ["          int b)", "int b = 2)", "int b)) = 3;", "(", ")", "int c,", "",
                  "EXPORT int inner;", ") = 5; // x", ")operator=", "#endif", ") { ;"]

BLOCK_LINES = [
    "typedef int Id;", "#ifdef WIN", "int w;", "#endif", "#else", "#elif Y", "int a;",
    "#endif/* x */", "#endif // closes", "  #endif", "\t#endif", "# if X", "#if X", "#iffy",
    "#if(X)", "#ifndef EXPORT", "EXPORT   int   f(void);", "EXPORT", "EXPORT int b = 1;",
    "  EXPORT\tstruct S;", "", "   ", "#define IN_BLOCK 1", "#endif\r", "#ENDIF", "#if",
]

OTHER_LINES = [
    "static EXPORT int x;", "export int x;", "Export int x;", "EXPORT: int x;",
    "EXPORTED int x;", "#ifndef EXPORT_API", "#if !defined(EXPORT)", "#ifndef  EXPORT  junk",
    "int y;", "", "   ", "\t", "// comment", "/* c */", "int helper(void) { return 0; }",
    "    x = y + 1;", "}", "#endif", "#ifndef", "\x0cEXPORT int ff;", "EXPORT\x0c int fe;",
    "\rEXPORT int cr;", "EXPORT\r", "\xe9t\xe9 int hi;", "#ifndef EXPORT\r",
]


def fragment(rng):
    """A short run of source lines around one rule."""
    kind = rng.randrange(10)
    if kind == 0:
        return [rng.choice(DIRECTIVE_MARKERS), rng.choice(DIRECTIVE_LINES)]
    if kind == 1:
        lines = [rng.choice(DIRECTIVE_MARKERS), rng.choice(["#define L \\", "#x \\", "# \\"])]
        lines += [rng.choice(CONTINUATION_LINES) for _ in range(rng.randrange(4))]
        return lines
    if kind in (2, 3):
        lines = [rng.choice(KEYWORD_HEADS)]
        lines += [rng.choice(BODY_LINES) for _ in range(rng.randrange(6))]
        return lines
    if kind in (4, 5):
        lines = [rng.choice(EXTERN_HEADS)]
        lines += [rng.choice(CONTINUED_ARGS) for _ in range(rng.randrange(3))]
        return lines
    if kind in (6, 7):
        lines = [rng.choice(["#ifndef EXPORT", "  #ifndef\tEXPORT", "#ifndef EXPORT // api"])]
        lines += [rng.choice(BLOCK_LINES) for _ in range(rng.randrange(8))]
        if rng.random() < 0.8:
            lines.append("#endif")
        return lines
    return [rng.choice(OTHER_LINES) for _ in range(1 + rng.randrange(3))]


def respace(rng, line):
    """Change indentation and blank runs now and then; rules look at words."""
    if rng.random() < 0.15:
        line = rng.choice([" ", "\t", "  \t ", "    "]) + line
    if rng.random() < 0.1:
        line = line.replace(" ", rng.choice(["  ", "\t", " \t "]))
    if rng.random() < 0.05:
        line = line + rng.choice([" ", "\t", "  "])
    return line


def garble(rng, data):
    """Byte 26 and lone CRs anywhere; they must be read as the rules say."""
    data = bytearray(data)
    for _ in range(rng.choice([0, 0, 0, 1, 2])):
        data.insert(rng.randrange(len(data) + 1), 26)
    for _ in range(rng.choice([0, 0, 0, 0, 1])):
        data.insert(rng.randrange(len(data) + 1), 13)
    return bytes(data)


def random_source(rng):
    lines = list(rng.choice(LEADING_COMMENTS))
    for _ in range(rng.randrange(1, 9)):
        lines += fragment(rng)
    if rng.random() < 0.3:  # stop anywhere, also in the middle of a rule
        lines = lines[:rng.randrange(len(lines) + 1)]
    lines = [respace(rng, line) for line in lines]
    ends = [rng.choice(["\n", "\n", "\r\n", "\r\n", "\r\x1a\n", "\r\r\n"]) for _ in lines]
    if lines and rng.random() < 0.3:
        ends[-1] = ""  # no line end after the last line
    data = "".join(line + end for line, end in zip(lines, ends)).encode("latin-1")
    if rng.random() < 0.3:
        data = garble(rng, data)
    return data


# --- checks ----------------------------------------------------------------

def model_self_check():
    """The model must give the documented results before it judges anything."""
    cases = [
        (["EXPORT int counter = 0;"], True, ["", '#line 2 "m.c"', "extern int counter ;"]),
        (["EXPORT int f(int a,", "          int b)"], False,
         ["", "extern int f(int a,", "          int b);"]),
        (["EXPORT int f(int a) // a = count"], False, ["", "extern int f(int a) // a ;"]),
        (["EXPORT int f(int a = 3);"], False, ["", "extern int f(int a = 3);;"]),
        (["EXPORT extern int x;"], False, ["", " extern int x;"]),
        (["EXPORT const int   LIMIT = 10;   // upper bound"], False,
         ["", " const int LIMIT = 10; // upper bound"]),
        (["EXPORT", '#include "config_h"'], False,
         ["", "", "#ifndef CONFIG_H", '#include "config_h"', "#endif"]),
        (["EXPORT /* counter */ int n;", "int hidden;"], False, ["", ""]),
        (["/* m.c", "*/ x", "", "#ifndef EXPORT", "int a;", "#endif/* x */", "EXPORT   int   f;",
          "#endif"], True,
         ["/* m.h", "*/ x", "", '#line 4 "m.c"', "", "int a;", "#endif/* x */", " int f;"]),
        (["EXPORT int f(int a,"], False, ["", "extern int f(int a,"]),
        (["EXPORT struct S {", "int a;"], False, ["", " struct S {", "int a;"]),
        (["EXPORT", "#define A \\"], False, ["", "", "#define A \\", ""]),
    ]
    for lines, line_mode, body in cases:
        if not lines[0].startswith("/*"):
            lines = [""] + lines  # the line that ends the comment copy is dropped
        data = "\r\n".join(lines).encode()
        want = "".join(line + "\r\n" for line in ["#ifndef M_H", "#define M_H", ""] + body
                       + ["", "#endif"]).encode()
        got = header_model.header(data, b"m.c", line_mode)
        if got != want:
            print("model self-check failed for", lines)
            print(got)
            return False
    return True


def show_diff(expected, actual):
    a = [repr(x) for x in expected.split(b"\r\n")]
    b = [repr(x) for x in actual.split(b"\r\n")]
    return "\n".join(difflib.unified_diff(a, b, "model", "vorlix", lineterm=""))


def run_case(vorlix, directory, data, source, options):
    path = os.path.join(directory, os.fsdecode(source))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    header = header_model.header_name(source)
    header_path = os.path.join(directory, os.fsdecode(header))
    if os.path.exists(header_path):
        os.remove(header_path)
    r = subprocess.run([b"vorlix", source, *options], executable=vorlix, cwd=directory,
                       capture_output=True, stdin=subprocess.DEVNULL, timeout=30)
    try:
        with open(header_path, "rb") as f:
            actual = f.read()
    except OSError:
        actual = None
    line_mode = bool(options)
    expected = header_model.header(data, source, line_mode)
    problems = []
    if actual != expected:
        problems.append("header differs:\n" + (show_diff(expected, actual) if actual is not None
                                                else "  (no header written)"))
    want_out = report_lines.report(source, header)
    if r.stdout != want_out:
        problems.append(f"stdout {r.stdout!r}, expected {want_out!r}")
    if r.stderr != b"":
        problems.append(f"stderr {r.stderr!r}")
    if r.returncode != 0:
        problems.append(f"exit status {r.returncode}")
    return problems


def main():
    vorlix = os.path.abspath(sys.argv[1])
    cases = int(sys.argv[2]) if len(sys.argv) > 2 else 6000
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 20240611
    if not model_self_check():
        return 1
    rng = random.Random(seed)
    failures = 0
    done = 0
    while done < cases:
        with tempfile.TemporaryDirectory(prefix="vorlix_diff_") as directory:
            for _ in range(min(CASES_PER_DIR, cases - done)):
                done += 1
                data = random_source(rng)
                source = rng.choice(SOURCE_NAMES)
                options = [rng.choice(LINE_OPTIONS)] if rng.random() < 0.4 else []
                problems = run_case(vorlix, directory, data, source, options)
                if problems:
                    failures += 1
                    if failures <= MAX_REPORTED:
                        print(f"--- case {done}: vorlix {b' '.join([source, *options])!r}")
                        print(f"source: {data!r}")
                        for p in problems:
                            print(p)
    print(f"{done} cases, {failures} mismatches")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
