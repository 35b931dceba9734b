#!/usr/bin/env python3
"""Writes the synthetic N-module project of the scale benchmark three times,
from the same sources: DIR/gen builds with the header generator, DIR/check
the same with its header check, DIR/hand with hand-written headers in
DIR/hand/include and no generator. Each variant has a CMakeLists.txt (for
vorlix_generate_headers, with CHECK in DIR/check) and a Makefile (for
vorlix.mk, included from PREFIX/share/vorlix, with VORLIX_CHECK := 1 in
DIR/check) that build the program app.

make_project.py N DIR PREFIX

The modules mix the shapes of real code: per 8 modules 3 plain C, 3 plain
C++, one C module whose header is in an extern "C" block for C++ and one
C++ module whose header is all in a namespace (the last two written as two
export blocks, one that opens and one that closes). Module mod_aaa, of the
extern "C" kind, is the hub: the next 20 modules include it. Every module
has 3 to 10 EXPORT functions and one that calls the modules it includes, an
#ifndef EXPORT block with a struct, and includes the headers of 3 other
modules it can call (a C module those of C modules, a C++ module those of
C++ modules and of the extern "C" ones). The same N gives the same bytes
every time.
"""
import os
import random
import sys

HUB_INCLUDERS = 20

# Shapes by module number modulo 8; the hub (0) can be included by all.
SHAPES = ("extern-c", "cpp", "c", "cpp", "c", "namespace", "c", "cpp")
C_SHAPES = ("c", "extern-c")
CALLABLE_FROM = {"c": C_SHAPES, "extern-c": C_SHAPES, "cpp": ("cpp", "namespace", "extern-c"),
                 "namespace": ("cpp", "namespace", "extern-c")}


def module_name(i):
    """mod_aaa, mod_aab, ...: letters only, so that every guard symbol differs."""
    letters = "abcdefghijklmnopqrstuvwxyz"
    return "mod_" + letters[i // 676 % 26] + letters[i // 26 % 26] + letters[i % 26]


def shape_of(i):
    return SHAPES[i % len(SHAPES)]


def source_name(i):
    return module_name(i) + (".c" if shape_of(i) in C_SHAPES else ".cpp")


def includes_of(i, count):
    """The modules that module i includes: the hub for the 20 after it,
    never the hub otherwise, never itself; 3 where enough modules of a
    language it can call exist."""
    rng = random.Random(i)
    callable_shapes = CALLABLE_FROM[shape_of(i)]
    chosen = [0] if 1 <= i <= HUB_INCLUDERS else []
    available = sum(1 for j in range(1, count) if j != i and shape_of(j) in callable_shapes)
    wanted = min(3, len(chosen) + available)
    while len(chosen) < wanted:
        other = rng.randrange(1, count)
        if other != i and other not in chosen and shape_of(other) in callable_shapes:
            chosen.append(other)
    return chosen


def functions_of(i):
    return random.Random(1000003 * i + 7).randint(3, 10)


def struct_block(i):
    name = module_name(i)
    shape = shape_of(i)
    if shape in C_SHAPES:
        return ["typedef struct %s_state {" % name, "    int count;", "    long total;",
                "    double last;", "} %s_state;" % name]
    return ["struct %s {" % state_type(i), "    int count = 0;", "    long total = 0;",
            "    double last = 0;", "};"]


def state_type(i):
    return "state_type" if shape_of(i) == "namespace" else module_name(i) + "_state"


def function_name(i, f):
    """The name module i defines, as its own code calls it."""
    if shape_of(i) == "namespace":
        return "f%d" % f if f != "use" else "use"
    return "%s_%s" % (module_name(i), "f%d" % f if f != "use" else "use")


def called_name(i):
    """How another module calls the first function of module i."""
    if shape_of(i) == "namespace":
        return "%s::f0" % module_name(i)
    return "%s_f0" % module_name(i)


# What the two-block shapes open in their first block and close in their last.
def opening(i):
    return {"extern-c": ["#ifdef __cplusplus", 'extern "C" {', "#endif"],
            "namespace": ["namespace %s {" % module_name(i)]}.get(shape_of(i), [])


def closing(i):
    return {"extern-c": ["#ifdef __cplusplus", "}", "#endif"],
            "namespace": ["} // namespace %s" % module_name(i)]}.get(shape_of(i), [])


def leading_comment(i, suffix):
    what = {"extern-c": ", callable from C++", "namespace": ", all in namespace " +
            module_name(i)}.get(shape_of(i), "")
    text = "%s%s - one module of the scale benchmark%s" % (module_name(i), suffix, what)
    return "/* %s */" % text if shape_of(i) in C_SHAPES else "// " + text


def source_text(i, count):
    name = module_name(i)
    two_blocks = bool(opening(i))
    includes = ['#include "%s.h"' % module_name(other) for other in includes_of(i, count)]
    lines = [leading_comment(i, source_name(i)[len(name):]), ""]
    # A two-block module includes above its blocks: between them lies the
    # inside of its extern "C" or namespace.
    if two_blocks:
        lines += includes + [""]
    lines += ["#ifndef EXPORT"] + opening(i) + struct_block(i) + ["#endif", "#define EXPORT", ""]
    if not two_blocks:
        lines += includes + [""]
    lines += ["static %s state;" % state_type(i), ""]
    for f in range(functions_of(i)):
        lines += ["EXPORT long %s(long x)" % function_name(i, f), "{", "    state.count += 1;",
                  "    state.total += x * %d;" % (f + 1), "    return state.total + %d;" % f,
                  "}", ""]
    calls = " + ".join("%s(x)" % called_name(o) for o in includes_of(i, count)) or "x"
    lines += ["EXPORT long %s(long x)" % function_name(i, "use"), "{",
              "    return %s;" % calls, "}"]
    if two_blocks:
        lines += ["", "#undef EXPORT", "#ifndef EXPORT"] + closing(i) + ["#endif"]
    return "\n".join(lines) + "\n"


def header_text(i):
    """The header as written by hand: the bytes vorlix writes."""
    name = module_name(i)
    guard = name.upper() + "_H"
    lines = ["#ifndef " + guard, "#define " + guard, "", leading_comment(i, ".h"), "", ""]
    lines += opening(i) + struct_block(i)
    for f in list(range(functions_of(i))) + ["use"]:
        lines += ["", "extern long %s(long x);" % function_name(i, f)]
    if closing(i):
        lines += ["", ""] + closing(i)
    lines += ["", "#endif"]
    return "\r\n".join(lines) + "\r\n"


MAIN = """#include <stdio.h>

#include "mod_aaa.h"

int main(void)
{
    printf("%ld\\n", mod_aaa_use(1));
    return 0;
}
"""

GEN_CMAKE = """cmake_minimum_required(VERSION 3.20)
project(scale_gen LANGUAGES C CXX)
find_package(vorlix 1 REQUIRED)
set(modules {modules})
add_executable(app main.c ${{modules}})
vorlix_generate_headers(app SOURCES ${{modules}})
"""

# The generated variant with the header check.
CHECK_CMAKE = GEN_CMAKE.replace("scale_gen", "scale_check").replace(
    "SOURCES ${{modules}})", "SOURCES ${{modules}} CHECK)")

HAND_CMAKE = """cmake_minimum_required(VERSION 3.20)
project(scale_hand LANGUAGES C CXX)
set(modules {modules})
add_executable(app main.c ${{modules}})
target_include_directories(app PRIVATE include)
"""

# The Makefiles: the objects beside their sources, as the README's example;
# clean hands the generated files' names to rm through a file, since
# thousands of them are more than one command line holds.
GEN_MAKE = """VORLIX_SOURCES := {modules}
VORLIX_OUTDIR := generated
include {prefix}/share/vorlix/vorlix.mk

CPPFLAGS += -I$(VORLIX_OUTDIR) -MMD -MP
app: main.o {objects}
\t$(CXX) -o $@ $^
-include $(wildcard *.d)
clean:
\t$(file >clean.list,$(VORLIX_GENERATED))
\txargs rm -f <clean.list
\trm -f app *.o *.d clean.list
"""

CHECK_MAKE = "VORLIX_CHECK := 1\n" + GEN_MAKE

HAND_MAKE = """CPPFLAGS += -Iinclude -MMD -MP
app: main.o {objects}
\t$(CXX) -o $@ $^
-include $(wildcard *.d)
clean:
\trm -f app *.o *.d
"""


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="") as f:
        f.write(text)


VARIANTS = {"gen": (GEN_CMAKE, GEN_MAKE), "check": (CHECK_CMAKE, CHECK_MAKE),
            "hand": (HAND_CMAKE, HAND_MAKE)}


def write_variant(root, variant, count, prefix):
    """One variant of the project of count modules in root."""
    sources = [source_name(i) for i in range(count)]
    settings = {"modules": " ".join(sources), "prefix": prefix,
                "objects": " ".join(s.split(".")[0] + ".o" for s in sources)}
    cmake, make = VARIANTS[variant]
    write(os.path.join(root, "CMakeLists.txt"), cmake.format(**settings))
    write(os.path.join(root, "Makefile"), make.format(**settings))
    write(os.path.join(root, "main.c"), MAIN)
    for i in range(count):
        write(os.path.join(root, sources[i]), source_text(i, count))
        if variant == "hand":
            write(os.path.join(root, "include", module_name(i) + ".h"), header_text(i))


def main():
    count, top, prefix = int(sys.argv[1]), sys.argv[2], os.path.abspath(sys.argv[3])
    for variant in VARIANTS:
        write_variant(os.path.join(top, variant), variant, count, prefix)


if __name__ == "__main__":
    main()
