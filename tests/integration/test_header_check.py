"""The header check: vorlix_generate_headers(... CHECK) and vorlix.mk's
VORLIX_CHECK and vorlix-check.

- Each trap of the README's table that a compiler can see gives a header that
  goes unnoticed without the check (the build succeeds) and fails the check
  with a message at the source file (absolute path) and the line of the
  mistake; the spelling the README recommends passes. With GCC and Clang
  (CMake) in every module shape (plain C and C++, the two-block extern "C"
  modules, checked as C++ too, and namespace modules), and with GNU make.
  CMake checks a plain module's header in the module's own compile, the
  other shapes' apart from it, linked with the linker itself, or through
  the compiler driver where the target's options may choose another
  linker.
- A module whose first line, or whose line right after the leading
  comment, is an EXPORT line or opens an export block gets the step's
  warning at that line (GCC and Clang); with CHECK its check fails with it.
- A clean six-module C/C++ project passes with the check in CMake+Ninja,
  CMake+Unix Makefiles and GNU make; its checks follow the program's include
  directories, definitions, options and C++ standard; its no-op build runs no
  check, and a body edit that moves lines runs only the changed header's.

Run as: test_header_check.py CMAKE PREFIX
"""
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import example_build as eb

CMAKE = PREFIX = None
HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.join(HERE, "check_project")

# name: (source as written, the line of the mistake, source as the README
# recommends). Every source is a C module of its own.
TRAPS = {
    "brace": ("""/* brace.c - a vector of ints */

#ifndef EXPORT
#include <stdlib.h>
typedef struct IntVec { int *items; int size; } IntVec;
#endif
#define EXPORT

EXPORT IntVec *vec_new(void) {
    return (IntVec *)calloc(1, sizeof(IntVec));
}

EXPORT int vec_size(const IntVec *vec)
{
    return vec->size;
}
""", "EXPORT IntVec *vec_new(void) {", ("EXPORT IntVec *vec_new(void) {",
                                          "EXPORT IntVec *vec_new(void)\n{")),
    "body": ("""/* body.c - a greeting */

#define EXPORT

EXPORT const char *greeting(void)
{
    return "hello";
}
""", "EXPORT const char *greeting(void)", ("EXPORT const char", "EXPORT char const")),
    "constant": ("""/* constant.c - a limit */

#define EXPORT

EXPORT const int limit = 10;
""", "EXPORT const int limit = 10;", ("EXPORT const int", "EXPORT int const")),
    "initialised": ("""/* initialised.c - the origin */

#define EXPORT

EXPORT struct { int x, y; } origin = { 0, 0 };
""", "EXPORT struct { int x, y; } origin", ("EXPORT struct { int x, y; } origin",
                                             "EXPORT typedef struct Point { int x, y; } Point;\n"
                                             "EXPORT Point origin")),
    "include": ("""/* include.c - a log file */

#include <stdio.h>
#define EXPORT

EXPORT FILE *log_open(const char *name)
{
    return fopen(name, "a");
}
""", "EXPORT FILE *log_open", ("#include <stdio.h>\n",
                               "#ifndef EXPORT\n#include <stdio.h>\n#endif\n")),
    "order": ("""/* order.c - a stack of ints */

#include <stdlib.h>
#define EXPORT

typedef struct Stack Stack;

EXPORT void stack_free(Stack *stack)
{
    free(stack);
}

#undef EXPORT
#ifndef EXPORT
struct Stack
{
    int size;
    int items[16];
};
#endif
#define EXPORT

EXPORT Stack *stack_new(void)
{
    return (Stack *)calloc(1, sizeof(Stack));
}
""", "EXPORT void stack_free(Stack *stack)", None),
}

# Traps in modules whose own compile takes the check copy first (plain
# shapes): a type without its include, a storage class, a function defined
# in the export block.
TRAPS.update({
    "late": ("""/* late.c - a log file */

#define EXPORT
#include <stdio.h>

EXPORT FILE *late_open(const char *name)
{
    return fopen(name, "a");
}
""", "EXPORT FILE *late_open", ("#define EXPORT\n#include <stdio.h>\n",
                                "#ifndef EXPORT\n#include <stdio.h>\n#endif\n#define EXPORT\n")),
    "storage": ("""/* storage.c - a counter */

#define EXPORT

EXPORT static int storage_next(void)
{
    return 1;
}
""", "EXPORT static int storage_next", ("EXPORT static int", "EXPORT int")),
    "block": ("""/* block.c - a helper in the block */

#ifndef EXPORT
int block_helper(void) { return 2; }
#endif
#define EXPORT

EXPORT int block_value(void)
{
    return block_helper();
}
""", "int block_helper(void)", ("int block_helper", "static inline int block_helper")),
})
# C++ only: a keyword the rules do not copy (C has no constexpr).
CXX_TRAPS = {
    "constexpr": ("""// constexpr.cpp - a limit

#define EXPORT

EXPORT constexpr int constexpr_limit = 10;
""", "EXPORT constexpr int", ("EXPORT constexpr int constexpr_limit = 10;",
                              "#undef EXPORT\n#ifndef EXPORT\nconstexpr int constexpr_limit = 10;"
                              "\n#endif\n#define EXPORT")),
}
# Traps that are none in C++: a const object there is the module's own, and
# a variable of an unnamed struct has no linkage of its own with Clang.
C_ONLY = {"constant", "initialised"}

# The stack with its type first, as the README recommends.
GOOD_ORDER = """/* order.c - a stack of ints */

#ifndef EXPORT
typedef struct Stack
{
    int size;
    int items[16];
} Stack;
#endif
#include <stdlib.h>
#define EXPORT

EXPORT void stack_free(Stack *stack)
{
    free(stack);
}

EXPORT Stack *stack_new(void)
{
    return (Stack *)calloc(1, sizeof(Stack));
}
"""

# The module shapes the traps are checked in: the file's suffix and what
# its two blocks open and close (plain: none). The extern "C" modules'
# headers are checked as C++ too.
SHAPES = {
    "plain": (".c", None),
    "extern-c": (".c", ('#ifdef __cplusplus\nextern "C" {\n#endif\n', "#ifdef __cplusplus\n}\n#endif\n")),
    "plain-cxx": (".cpp", None),
    "namespace": (".cpp", ("namespace traps {\n", "} // namespace traps\n")),
}
# The traps whose module's own compile takes the check copy in a plain
# shape (the others are checked apart from it).
FUSED_TRAPS = {"late", "storage", "block", "constexpr"}


def shaped(text, shape):
    """The module text in the shape: the opening at the end of the export
    block right before the first "#define EXPORT" (or in a block of its own
    there), the closing in a block after "#undef EXPORT" at the end."""
    suffix, blocks = SHAPES[shape]
    if blocks is None:
        return text
    opening, closing = blocks
    lines = text.splitlines(keepends=True)
    define = lines.index("#define EXPORT\n")
    if lines[define - 1] == "#endif\n":
        lines.insert(define - 1, opening)
    else:
        lines.insert(define, "#ifndef EXPORT\n" + opening + "#endif\n")
    return "".join(lines) + "\n#undef EXPORT\n#ifndef EXPORT\n" + closing + "#endif\n"


def shape_traps(shape):
    """The traps of a shape: name: (text, line start, good text)."""
    suffix = SHAPES[shape][0]
    traps = {name: trap for name, trap in TRAPS.items()
             if suffix == ".c" or name not in C_ONLY}
    if suffix == ".cpp":
        traps.update(CXX_TRAPS)
    return {name: (shaped(text, shape), line, shaped(good_text(name, text, replacement), shape))
            for name, (text, line, replacement) in traps.items()}


def trap_project(directory):
    """Writes every trap in every shape, with its good spelling, and a
    CMakeLists.txt with a checked target for each (SHAPE_TRAP, good_SHAPE_TRAP),
    the same sources unchecked, and a definition trap whose target's options
    may choose another linker (its check links through the compiler driver)."""
    lines = ["cmake_minimum_required(VERSION 3.20)", "project(traps LANGUAGES C CXX)",
             "find_package(vorlix 1 REQUIRED)"]
    unchecked = []
    for shape, (suffix, _) in SHAPES.items():
        check = "CHECK_AS C CXX" if shape == "extern-c" else "CHECK"
        for name, (text, _, good) in shape_traps(shape).items():
            source = "%s/%s%s" % (shape, name, suffix)
            write(os.path.join(directory, source), text)
            write(os.path.join(directory, shape, "good", name + suffix), good)
            for target, path in (("%s_%s" % (shape, name), source),
                                 ("good_%s_%s" % (shape, name), "%s/good/%s%s" % (shape, name, suffix))):
                lines += ["add_library(%s STATIC %s)" % (target, path),
                          "vorlix_generate_headers(%s SOURCES %s %s)" % (target, path, check)]
            unchecked.append(source)
    for number, source in enumerate(unchecked):
        lines += ["add_library(unchecked_%d STATIC %s)" % (number, source),
                  "vorlix_generate_headers(unchecked_%d SOURCES %s)" % (number, source)]
    # A file that includes a trap's header: its compile fails at the line
    # of the source too.
    write(os.path.join(directory, "plain", "user.c"), '#include "late.h"\n')
    lines += ["add_library(includer_late STATIC plain/late.c plain/user.c)",
              "vorlix_generate_headers(includer_late SOURCES plain/late.c CHECK)"]
    lines += ["add_library(driver_constant STATIC plain/constant.c)",
              "target_compile_options(driver_constant PRIVATE -fuse-ld=bfd)",
              "vorlix_generate_headers(driver_constant SOURCES plain/constant.c CHECK)"]
    write(os.path.join(directory, "CMakeLists.txt"), "\n".join(lines) + "\n")
    return ["unchecked_%d" % n for n in range(len(unchecked))]


# The partial link of a check: the linker run directly, with its emulation,
# or the compiler driver.
DIRECT_LINK = re.compile(r"(^|[\s/])[\w.+-]*ld(\.\w+)? -m \w+ -r -o \S+linked-C\.r ", re.M)
DRIVER_LINK = re.compile(r"-fuse-ld=bfd -r -nostdlib -o \S+linked-C\.r ")

TRAP_MAKEFILE = """VORLIX_SOURCES := $(TRAP).c
VORLIX_OUTDIR := generated-$(TRAP)
include {vorlix_mk}
CPPFLAGS += -I$(VORLIX_OUTDIR)
all: $(TRAP).o
"""

# What the six-module project's first build checks, header by header: the
# headers of C sources as C and as C++. CMake checks each header in its
# source's language within the source's own compile: the separate checks
# left are those of the C headers as C++.
SIX_CHECKS = {"vec.h": 2, "strbuf.h": 2, "config.h": 2, "parse.h": 1, "eval.h": 1,
              "report.h": 1}
SIX_CMAKE_CHECKS = {"vec.h": 1, "strbuf.h": 1, "config.h": 1}
SIX_MODULES = ["config", "eval", "main", "parse", "report", "strbuf", "vec"]
SIX_OUTPUT = "10 from 7 characters in 8 columns\n"
# A line added at the top of a body moves every export after it.
SIX_BODY_EDIT = ("vec.c", "    vec->items = NULL;\n", "    /* empty */\n    vec->items = NULL;\n")

# CMake's checks apart from the compiles of the modules lie in separate/.
CHECK_COMPILE = re.compile(r"\s-o\s+\S*?([^\s/]+\.h)/(?:separate/)?check[-.][^\s/]*\.o(?:\s|$)")
# CMake names the link linked-C.r, vorlix.mk linked-C.o.
CHECK_LINK = re.compile(r"\s-o\s+\S*?([^\s/]+\.h)/(?:separate/)?linked-[A-Z]+\.[or](?:\s|$)")
# A message at a line of a generated header rather than of its source.
IN_HEADER = re.compile(r"vorlix_headers/\S+\.h:\d+")


class Checks:
    """What a build checked and compiled, from its verbose output."""

    def __init__(self, text):
        self.text = text
        self.compiled = collections.Counter()
        self.linked = collections.Counter()
        self.modules = []
        # The modules compiled with the check in their compile.
        self.in_compile = []
        for line in text.splitlines():
            compiled = CHECK_COMPILE.search(line)
            linked = CHECK_LINK.search(line)
            if compiled and " -c " in line:
                self.compiled[compiled.group(1)] += 1
            elif linked and " -r " in line:
                self.linked[linked.group(1)] += 1
            elif " -c " in line and "vorlix_check" not in line:
                objects = eb.OBJECT.findall(line)
                if objects:
                    self.modules.append(eb.module_of(objects[0]))
                    if "vorlixstep --compile-check " in line:
                        self.in_compile.append(eb.module_of(objects[0]))
        self.modules.sort()
        self.in_compile.sort()


def run_status(command, cwd, env):
    """The exit status of command and what it wrote."""
    r = subprocess.run(command, cwd=cwd, env=env, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT)
    return r.returncode, r.stdout.decode(errors="replace")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def line_of(text, line_start):
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith(line_start):
            return number
    raise AssertionError(line_start)


def good_text(name, text, replacement):
    if replacement is None:
        return GOOD_ORDER
    assert replacement[0] in text, name
    return text.replace(replacement[0], replacement[1], 1)


def good_source(name):
    text, _, replacement = TRAPS[name]
    return good_text(name, text, replacement)


def write_traps(directory):
    for name, (text, _, _) in TRAPS.items():
        write(os.path.join(directory, name + ".c"), text)
        write(os.path.join(directory, "good", name + ".c"), good_source(name))


class TrapChecks(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlix-traps-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.env = eb.environment_without_vorlixsync()

    def assert_names_the_line(self, out, source, name):
        line = line_of(TRAPS[name][0], TRAPS[name][1])
        self.assertIn("%s:%d:" % (source, line), out)

    def cmake_traps(self, compilers, generator, directory, failures):
        """Builds the trap project with compilers and generator, in directory."""
        try:
            unchecked = trap_project(directory)
            build = os.path.join(directory, "build")
            cxx = compilers.replace("gcc", "g++").replace("clang", "clang++")
            eb.run([CMAKE, "-S", directory, "-B", build, "-G", generator,
                    "-DCMAKE_PREFIX_PATH=" + PREFIX, "-DCMAKE_C_COMPILER=" + compilers,
                    "-DCMAKE_CXX_COMPILER=" + cxx], self.tmp, self.env)
            eb.run([CMAKE, "--build", build, "-j4", "--target"] + unchecked, self.tmp, self.env)
            cases = [(shape, name, trap) for shape in SHAPES
                     for name, trap in shape_traps(shape).items()]
            cases.append(("plain", "constant", shape_traps("plain")["constant"]))
            for number, (shape, name, (text, line_start, _)) in enumerate(cases):
                target = "driver_constant" if number == len(cases) - 1 else shape + "_" + name
                source = os.path.join(directory, shape, name + SHAPES[shape][0])
                status, out = run_status([CMAKE, "--build", build, "--target", target,
                                          "--verbose"], self.tmp, self.env)
                try:
                    self.assertNotEqual(status, 0, out)
                    self.assertIn("%s:%d:" % (source, line_of(text, line_start)), out)
                    # The modules' own compiles check the plain shapes'
                    # headers; the others' are checked apart.
                    if name in FUSED_TRAPS and SHAPES[shape][1] is None:
                        self.assertNotIn("fails its check", out)
                    else:
                        self.assertRegex(out, r"fails its check|/separate/check\.", out)
                    if compilers == "gcc" and shape == "plain" and name in ("constant",
                                                                            "initialised"):
                        # Definitions of variables, which GCC's link shows.
                        link = DRIVER_LINK if target.startswith("driver_") else DIRECT_LINK
                        self.assertRegex(out, link)
                    self.assertIsNone(IN_HEADER.search(out), out)
                    with open(os.path.join(build, "vorlix_headers", target,
                                           name + ".h"), "rb") as f:
                        self.assertNotIn(b"#line", f.read())
                except AssertionError as failure:
                    failures.append("%s, %s: %s" % (compilers, target, failure))
            # Going on after the first failure, the includer fails too,
            # naming the source's line, not the header's.
            keep_going = ["-k", "0"] if generator == "Ninja" else ["-k"]
            status, out = run_status([CMAKE, "--build", build, "--target", "includer_late",
                                      "--"] + keep_going, self.tmp, self.env)
            late = os.path.join(directory, "plain", "late.c")
            where = "%s:%d:" % (late, line_of(TRAPS["late"][0], TRAPS["late"][1]))
            try:
                self.assertNotEqual(status, 0, out)
                self.assertGreaterEqual(out.count(where), 2, out)
                self.assertIn("user.c", out)
                self.assertIsNone(IN_HEADER.search(out), out)
            except AssertionError as failure:
                failures.append("%s, includer_late: %s" % (compilers, failure))
            goods = ["good_%s_%s" % (shape, name) for shape in SHAPES for name in shape_traps(shape)]
            eb.run([CMAKE, "--build", build, "-j4", "--target"] + goods, self.tmp, self.env)
        except AssertionError as failure:
            failures.append("%s: %s" % (compilers, failure))

    def test_cmake_with_gcc_and_clang(self):
        # GCC's project lies below a directory holding a ".": the copies'
        # guard lines are mended there. Clang's is built with Ninja where it
        # is installed.
        runs = [("gcc", "Unix Makefiles", os.path.join(self.tmp, "traps.gcc"))]
        if shutil.which("clang"):
            runs.append(("clang", "Ninja" if shutil.which("ninja") else "Unix Makefiles",
                         os.path.join(self.tmp, "clang")))
        failures = []
        eb.run_at_once(self.cmake_traps, [run + (failures,) for run in runs])
        self.assertEqual(failures, [])

    def test_gnu_make(self):
        directory = os.path.join(self.tmp, "make.v2")
        write_traps(directory)
        vorlix_mk = os.path.join(eb.REPO, "vorlix.mk")
        for sub in (directory, os.path.join(directory, "good")):
            write(os.path.join(sub, "Makefile"), TRAP_MAKEFILE.format(vorlix_mk=vorlix_mk))
        make = ["make", "--no-print-directory", "VORLIX=" + os.path.join(PREFIX, "bin", "vorlix")]
        for name in TRAPS:
            with self.subTest(trap=name):
                eb.run(make + ["TRAP=" + name], directory, self.env)
                status, out = run_status(make + ["TRAP=" + name, "vorlix-check"], directory,
                                         self.env)
                self.assertEqual(status, 2, out)
                self.assert_names_the_line(out, os.path.join(directory, name + ".c"), name)
                eb.run(make + ["TRAP=" + name, "VORLIX_CHECK=1"],
                       os.path.join(directory, "good"), self.env)


# Lines the leading comment copy takes or drops that an export rule would
# act on: source, the line, a line after the module that uses what it lost.
TRAPPED = {
    "first": ("#ifndef EXPORT\n#include <stddef.h>\n#endif\n#define EXPORT\n\n"
              "EXPORT size_t first_size(void)\n{\n    return 1;\n}\n", 1),
    "after": ("/* after.c - a size */\n#ifndef EXPORT\n#include <stddef.h>\n#endif\n"
              "#define EXPORT\n\nEXPORT size_t after_size(void)\n{\n    return 2;\n}\n", 2),
    # EXPORT comes from the compile line here (see the project).
    "exported": ("/* exported.c - a value */\nEXPORT int exported_value(void);\n\n"
                 "EXPORT int exported_value(void)\n{\n    return 3;\n}\n", 2),
}
TRAPPED_PROJECT = """cmake_minimum_required(VERSION 3.20)
project(trapped LANGUAGES C)
find_package(vorlix 1 REQUIRED)
foreach(module IN ITEMS {modules})
  add_library(${{module}} STATIC ${{module}}.c)
  vorlix_generate_headers(${{module}} SOURCES ${{module}}.c)
  add_library(checked_${{module}} STATIC checked/${{module}}.c)
  vorlix_generate_headers(checked_${{module}} SOURCES checked/${{module}}.c CHECK)
endforeach()
target_compile_definitions(exported PRIVATE EXPORT=)
target_compile_definitions(checked_exported PRIVATE EXPORT=)
"""


class TrappedLines(unittest.TestCase):
    """A module whose first line, or whose line right after the leading
    comment, is an EXPORT line or opens an export block: the step's warning
    names that line in the build, which goes on; with CHECK the header's
    check fails with that text."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlix-trapped-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.env = eb.environment_without_vorlixsync()

    def build_with(self, compiler, generator, directory, failures):
        try:
            for name, (text, _) in TRAPPED.items():
                write(os.path.join(directory, name + ".c"), text)
                write(os.path.join(directory, "checked", name + ".c"), text)
            write(os.path.join(directory, "CMakeLists.txt"),
                  TRAPPED_PROJECT.format(modules=" ".join(TRAPPED)))
            build = os.path.join(directory, "build")
            eb.run([CMAKE, "-S", directory, "-B", build, "-G", generator,
                    "-DCMAKE_PREFIX_PATH=" + PREFIX, "-DCMAKE_C_COMPILER=" + compiler],
                   self.tmp, self.env)
            for name, (_, line) in TRAPPED.items():
                where = "%s:%d: " % (os.path.join(directory, name + ".c"), line)
                status, out = run_status([CMAKE, "--build", build, "--target", name],
                                         self.tmp, self.env)
                try:
                    self.assertEqual(status, 0, out)
                    self.assertRegex(out, "(?m)^" + re.escape(where) +
                                     r"warning: .*; put a blank line before it$")
                except AssertionError as failure:
                    failures.append("%s, %s: %s" % (compiler, name, failure))
                checked = os.path.join(directory, "checked", name + ".c")
                where = "%s:%d: " % (checked, line)
                status, out = run_status([CMAKE, "--build", build, "--target",
                                          "checked_" + name], self.tmp, self.env)
                try:
                    self.assertNotEqual(status, 0, out)
                    self.assertRegex(out, "(?m)^" + re.escape(where) +
                                     r"error: .*; put a blank line before it$")
                except AssertionError as failure:
                    failures.append("%s, checked_%s: %s" % (compiler, name, failure))
        except AssertionError as failure:
            failures.append("%s: %s" % (compiler, failure))

    def test_gcc_and_clang(self):
        runs = [("gcc", "Unix Makefiles", os.path.join(self.tmp, "gcc"))]
        if shutil.which("clang"):
            runs.append(("clang", "Ninja" if shutil.which("ninja") else "Unix Makefiles",
                         os.path.join(self.tmp, "clang")))
        failures = []
        eb.run_at_once(self.build_with, [run + (failures,) for run in runs])
        self.assertEqual(failures, [])


class SixModules(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlix-six-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.env = eb.environment_without_vorlixsync()

    def checkout(self, name):
        """The project and vorlix.mk under a directory holding a "."."""
        root = os.path.join(self.tmp, name + ".v2")
        shutil.copytree(PROJECT, os.path.join(root, "project"))
        shutil.copy(os.path.join(eb.REPO, "vorlix.mk"), root)
        return os.path.join(root, "project")

    def check_builds(self, build, source, program, separate, in_compile):
        """separate: the checks the first build runs apart from the
        modules' compiles; in_compile: whether the modules' compiles check
        their headers."""
        first = Checks(build())
        self.assertEqual(dict(first.compiled), separate, first.text)
        self.assertEqual(dict(first.linked), separate, first.text)
        self.assertEqual(first.modules, SIX_MODULES, first.text)
        self.assertEqual(first.in_compile, SIX_MODULES if in_compile else [], first.text)
        self.assertEqual(eb.run([program], source, self.env), SIX_OUTPUT)

        noop = Checks(build())
        self.assertEqual((dict(noop.compiled), dict(noop.linked), noop.modules),
                         ({}, {}, []), noop.text)
        self.assertNotIn(" -> ", noop.text)

        eb.wait_for_clock_past(os.path.dirname(source))
        eb.edit(os.path.join(source, SIX_BODY_EDIT[0]), *SIX_BODY_EDIT[1:])
        body = Checks(build())
        vec = {"vec.h": separate["vec.h"]}
        self.assertEqual(dict(body.compiled), vec, body.text)
        self.assertEqual(dict(body.linked), vec, body.text)
        self.assertEqual(body.modules, ["vec"], body.text)
        self.assertEqual(eb.run([program], source, self.env), SIX_OUTPUT)

    def cmake(self, generator):
        source = self.checkout(generator.replace(" ", "_"))
        build_dir = os.path.join(source, "build")
        eb.run([CMAKE, "-S", source, "-B", build_dir, "-G", generator,
                "-DCMAKE_PREFIX_PATH=" + PREFIX], self.tmp, self.env)

        def build():
            return eb.run([CMAKE, "--build", build_dir, "-j4", "--verbose"], self.tmp, self.env)

        self.check_builds(build, source, os.path.join(build_dir, "app"), SIX_CMAKE_CHECKS, True)
        # The build's headers have no #line; the check's copy has the real
        # guard and #line directives naming the source.
        with open(os.path.join(build_dir, "vorlix_headers", "app", "vec.h"), "rb") as f:
            self.assertNotIn(b"#line", f.read())
        with open(os.path.join(build_dir, "vorlix_check", "app", "vec.h", "vec.h"), "rb") as f:
            copy = f.read()
        self.assertIn(b"\r\n#ifndef VEC_H\r\n#define VEC_H\r\n", copy)
        vec = os.path.join(source, "vec.c")
        with open(vec) as f:
            line = line_of(f.read(), "EXPORT void vec_free")
        self.assertIn(('#line %d "%s"' % (line, vec)).encode(), copy)

    def make(self):
        source = self.checkout("make")
        command = ["make", "-j4", "--no-print-directory",
                   "VORLIX=" + os.path.join(PREFIX, "bin", "vorlix")]

        def build():
            text = eb.run(command, source, self.env)
            self.assertEqual(run_status(command + ["-q"], source, self.env), (0, ""))
            return text

        self.check_builds(build, source, "./app", SIX_CHECKS, False)

    def test_checked_builds(self):
        runs = [(self.cmake, "Unix Makefiles"), (self.make,)]
        if shutil.which("ninja"):
            runs.append((self.cmake, "Ninja"))
        failures = []

        def run(function, *arguments):
            try:
                function(*arguments)
            except AssertionError as failure:
                failures.append("%s%s: %s" % (function.__name__, arguments, failure))

        eb.run_at_once(run, runs)
        self.assertEqual(failures, [])


if __name__ == "__main__":
    CMAKE, PREFIX = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
