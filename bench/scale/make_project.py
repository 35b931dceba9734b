#!/usr/bin/env python3
"""Writes the synthetic N-module project of the scale benchmark three times,
from the same sources: DIR/gen builds with vorlix_generate_headers, DIR/check
the same with its header check (CHECK), DIR/hand with hand-written headers in
DIR/hand/include and no generator.

make_project.py N DIR

Module mod_aaa is the hub: the next 20 modules include it. Every module has 3 to
10 EXPORT functions, an #ifndef EXPORT block with a struct, and includes the
headers of 3 other modules, whose functions it calls. The same N gives the
same bytes every time.
"""
import os
import random
import sys

HUB_INCLUDERS = 20


def module_name(i):
    """mod_aaa, mod_aab, ...: letters only, so that every guard symbol differs."""
    letters = "abcdefghijklmnopqrstuvwxyz"
    return "mod_" + letters[i // 676 % 26] + letters[i // 26 % 26] + letters[i % 26]


def includes_of(i, count):
    """The 3 modules that module i includes: the hub for m0001...m0020,
    never the hub otherwise, never itself."""
    rng = random.Random(i)
    chosen = [0] if 1 <= i <= HUB_INCLUDERS else []
    while len(chosen) < 3:
        other = rng.randrange(1, count)
        if other != i and other not in chosen:
            chosen.append(other)
    return chosen


def functions_of(i):
    return random.Random(1000003 * i + 7).randint(3, 10)


def struct_block(name):
    return ("typedef struct %s_state {\n    int count;\n    long total;\n    double last;\n"
            "} %s_state;\n" % (name, name))


def source_text(i, count):
    name = module_name(i)
    lines = ["/* %s.c - one module of the scale benchmark */" % name, "",
             "#ifndef EXPORT", struct_block(name).rstrip("\n"), "#endif", "#define EXPORT", ""]
    for other in includes_of(i, count):
        lines.append('#include "%s.h"' % module_name(other))
    lines.append("")
    lines.append("static %s_state state;" % name)
    lines.append("")
    for f in range(functions_of(i)):
        lines.append("EXPORT long %s_f%d(long x)" % (name, f))
        lines.append("{")
        lines.append("    state.count += 1;")
        lines.append("    state.total += x * %d;" % (f + 1))
        lines.append("    return state.total + %d;" % f)
        lines.append("}")
        lines.append("")
    lines.append("EXPORT long %s_use(long x)" % name)
    lines.append("{")
    calls = " + ".join("%s_f0(x)" % module_name(o) for o in includes_of(i, count))
    lines.append("    return %s;" % calls)
    lines.append("}")
    return "\n".join(lines) + "\n"


def header_text(i):
    """The header as written by hand: the bytes vorlix writes."""
    name = module_name(i)
    guard = name.upper() + "_H"
    lines = ["#ifndef " + guard, "#define " + guard, "",
             "/* %s.h - one module of the scale benchmark */" % name, "", ""]
    lines += struct_block(name).rstrip("\n").split("\n")
    for f in range(functions_of(i)):
        lines += ["", "extern long %s_f%d(long x);" % (name, f)]
    lines += ["", "extern long %s_use(long x);" % name, "", "#endif"]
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
project(scale_gen LANGUAGES C)
find_package(vorlix 1 REQUIRED)
set(modules {modules})
add_executable(app main.c ${{modules}})
vorlix_generate_headers(app SOURCES ${{modules}})
"""

# The generated variant with the header check.
CHECK_CMAKE = GEN_CMAKE.replace("scale_gen", "scale_check").replace(
    "SOURCES ${{modules}})", "SOURCES ${{modules}} CHECK)")

HAND_CMAKE = """cmake_minimum_required(VERSION 3.20)
project(scale_hand LANGUAGES C)
set(modules {modules})
add_executable(app main.c ${{modules}})
target_include_directories(app PRIVATE include)
"""


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def main():
    count, top = int(sys.argv[1]), sys.argv[2]
    modules = " ".join(module_name(i) + ".c" for i in range(count))
    variants = (("gen", GEN_CMAKE), ("check", CHECK_CMAKE), ("hand", HAND_CMAKE))
    for variant, cmake in variants:
        root = os.path.join(top, variant)
        write(os.path.join(root, "CMakeLists.txt"), cmake.format(modules=modules))
        write(os.path.join(root, "main.c"), MAIN)
        for i in range(count):
            write(os.path.join(root, module_name(i) + ".c"), source_text(i, count))
            if variant == "hand":
                write(os.path.join(root, "include", module_name(i) + ".h"), header_text(i))


if __name__ == "__main__":
    main()
