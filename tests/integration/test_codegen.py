"""CMake's codegen target (CMake 3.31 and newer): with the one line the
README gives a project whose minimum is older, `cmake --build build --target
codegen` writes every generated header (also those of a call from a
subdirectory) and compiles nothing, with Ninja and Unix Makefiles; the function never makes a target named
codegen itself. Each CMake given runs every case; one older than 3.31 is
skipped.

Run as: test_codegen.py PREFIX CMAKE...
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import example_build as eb

PREFIX = None
CMAKES = []
# What the README tells a project whose minimum is below 3.31 to add before
# its cmake_minimum_required.
POLICY_LINE = "set(CMAKE_POLICY_DEFAULT_CMP0171 NEW)\n"

PROJECT = """cmake_minimum_required(VERSION 3.20)
project(sensor LANGUAGES C CXX)
find_package(vorlix 1 REQUIRED)
add_executable(sensor {examples}/main.cpp {examples}/ring.c {examples}/stats.cpp
               {examples}/report.cpp)
vorlix_generate_headers(sensor SOURCES {examples}/ring.c {examples}/stats.cpp CHECK)
add_subdirectory(more)
"""
MORE = "vorlix_generate_headers(sensor SOURCES {examples}/report.cpp)\n"
# A project of its own target named codegen, where CMake makes none.
OWN_TARGET = "add_custom_target(codegen COMMAND ${CMAKE_COMMAND} -E touch own-codegen-ran)\n"


def cmake_version(cmake):
    out = subprocess.run([cmake, "--version"], stdout=subprocess.PIPE).stdout.decode()
    return tuple(int(n) for n in re.match(r"cmake version (\d+)\.(\d+)", out).groups())


class Codegen(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlix-codegen-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.env = eb.environment_without_vorlixsync()
        self.examples = os.path.join(eb.make_checkout(self.tmp), "examples")

    def project(self, name, top):
        root = os.path.join(self.tmp, name)
        eb.write(os.path.join(root, "CMakeLists.txt"), top)
        eb.write(os.path.join(root, "more", "CMakeLists.txt"), MORE.format(examples=self.examples))
        return root

    def each_cmake(self, check):
        ran = False
        for cmake in CMAKES:
            version = cmake_version(cmake)
            if version < (3, 31):
                continue
            for generator in eb.CMAKE_GENERATORS:
                ran = True
                with self.subTest(cmake="%d.%d" % version, generator=generator):
                    check(cmake, generator, "%d.%d-%s" % (version + (generator[0],)))
        if not ran:
            self.skipTest("no CMake 3.31 or newer given (%s)" % ", ".join(CMAKES))

    def test_codegen_writes_every_header_and_compiles_nothing(self):
        def check(cmake, generator, name):
            source = self.project("p-" + name, POLICY_LINE +
                                  PROJECT.format(examples=self.examples))
            build = os.path.join(source, "build")
            eb.run([cmake, "-S", source, "-B", build, "-G", generator,
                    "-DCMAKE_PREFIX_PATH=" + PREFIX], self.tmp, self.env)
            eb.run([cmake, "--build", build, "--target", "codegen"], self.tmp, self.env)
            made = [os.path.join(d, n) for d, _, names in os.walk(build) for n in names]
            header_dir = os.path.join(build, "vorlix_headers", "sensor")
            self.assertEqual(sorted(n for n in os.listdir(header_dir) if n.endswith(".h")),
                             ["report.h", "ring.h", "stats.h"])
            # No object of a compile (configure leaves an empty probe).
            self.assertEqual([p for p in made if p.endswith(".o") and ".dir" + os.sep in p or
                              os.path.basename(p) == "sensor"], [])
            # The build after it compiles and links as usual.
            eb.run([cmake, "--build", build], self.tmp, self.env)
            self.assertEqual(eb.run([os.path.join(build, "sensor")], self.tmp, self.env),
                             eb.PROGRAM_OUTPUT)
        self.each_cmake(check)

    def test_the_function_makes_no_target_named_codegen(self):
        def check(cmake, generator, name):
            # Without the policy, the name is the project's, and its target
            # runs (the Makefile generators' codegen rules of each target
            # may run beside it: CMake's own, not the function's).
            source = self.project("own-" + name, PROJECT.format(examples=self.examples) +
                                  OWN_TARGET)
            build = os.path.join(source, "build")
            eb.run([cmake, "-S", source, "-B", build, "-G", generator,
                    "-DCMAKE_PREFIX_PATH=" + PREFIX], self.tmp, self.env)
            eb.run([cmake, "--build", build, "--target", "codegen"], self.tmp, self.env)
            self.assertTrue(os.path.exists(os.path.join(build, "own-codegen-ran")))
        self.each_cmake(check)


if __name__ == "__main__":
    PREFIX = os.path.abspath(sys.argv[1])
    split = sys.argv.index("--") if "--" in sys.argv else len(sys.argv)
    CMAKES = sys.argv[2:split]
    unittest.main(argv=sys.argv[:1] + sys.argv[split + 1:], verbosity=2)
