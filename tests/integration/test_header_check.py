"""The header check: vorlix_generate_headers(... CHECK) and vorlix.mk's
VORLIX_CHECK and vorlix-check.

- Each trap of the README's table that a compiler can see gives a header that
  goes unnoticed without the check (the build succeeds) and fails the check
  with a message at the source file (absolute path) and the line of the
  mistake; the spelling the README recommends passes. With GCC and Clang
  (CMake) and with GNU make. CMake's checks link with the linker itself, and
  through the compiler driver where the target's options may choose another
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
    return calloc(1, sizeof(IntVec));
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
    return calloc(1, sizeof(Stack));
}
""", "EXPORT void stack_free(Stack *stack)", None),
}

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
    return calloc(1, sizeof(Stack));
}
"""

TRAP_PROJECT = """cmake_minimum_required(VERSION 3.20)
project(traps LANGUAGES C)
find_package(vorlix 1 REQUIRED)
foreach(trap IN ITEMS {traps})
  add_library(${{trap}} STATIC ${{trap}}.c)
  vorlix_generate_headers(${{trap}} SOURCES ${{trap}}.c CHECK)
  add_library(good_${{trap}} STATIC good/${{trap}}.c)
  vorlix_generate_headers(good_${{trap}} SOURCES good/${{trap}}.c CHECK)
endforeach()
# The same sources without the check: every one of them builds.
add_library(unchecked STATIC {sources})
vorlix_generate_headers(unchecked SOURCES {sources})
# A body trap whose target's options may choose another linker: its check
# links through the compiler driver.
add_library(driver_body STATIC body.c)
target_compile_options(driver_body PRIVATE -fuse-ld=bfd)
vorlix_generate_headers(driver_body SOURCES body.c CHECK)
"""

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


def good_source(name):
    text, _, replacement = TRAPS[name]
    if replacement is None:
        return GOOD_ORDER
    assert replacement[0] in text, name
    return text.replace(replacement[0], replacement[1], 1)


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
            write_traps(directory)
            sources = " ".join(name + ".c" for name in TRAPS)
            write(os.path.join(directory, "CMakeLists.txt"),
                  TRAP_PROJECT.format(traps=" ".join(TRAPS), sources=sources))
            build = os.path.join(directory, "build")
            eb.run([CMAKE, "-S", directory, "-B", build, "-G", generator,
                    "-DCMAKE_PREFIX_PATH=" + PREFIX, "-DCMAKE_C_COMPILER=" + compilers],
                   self.tmp, self.env)
            eb.run([CMAKE, "--build", build, "--target", "unchecked"], self.tmp, self.env)
            for name in list(TRAPS) + ["driver_body"]:
                trap = name.replace("driver_", "")
                source = os.path.join(directory, trap + ".c")
                status, out = run_status([CMAKE, "--build", build, "--target", name, "--verbose"],
                                         self.tmp, self.env)
                try:
                    self.assertNotEqual(status, 0, out)
                    self.assert_names_the_line(out, source, trap)
                    if trap in ("body", "constant", "initialised"):
                        # Definitions, which the link shows.
                        link = DRIVER_LINK if name.startswith("driver_") else DIRECT_LINK
                        self.assertRegex(out, link)
                    self.assertIsNone(IN_HEADER.search(out), out)
                    # The header of the source's first target.
                    with open(os.path.join(build, "vorlix_headers", trap, trap + ".h"),
                              "rb") as f:
                        self.assertNotIn(b"#line", f.read())
                except AssertionError as failure:
                    failures.append("%s, %s: %s" % (compilers, name, failure))
            eb.run([CMAKE, "--build", build, "--target"] + ["good_" + n for n in TRAPS],
                   self.tmp, self.env)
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
        self.assertTrue(copy.startswith(b"#ifndef VEC_H\r\n#define VEC_H\r\n"), copy[:40])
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
