"""The CMake function where the paths hold what a shell or a build tool
takes as its own: a checkout, its build directory or the install prefix of
vorlix below a directory whose name holds a blank, '&', ';', '$', a quote,
a double quote, a backslash or '#', with Ninja and Unix Makefiles. Each
builds and runs, or configuring stops with a message that names the path;
where CMake itself cannot build a plain project there (or find a plain
package), the case is skipped with that reason.

Run as: test_unusual_paths.py CMAKE PREFIX
"""
import os
import shutil
import sys
import tempfile
import unittest

import example_build as eb

CMAKE = PREFIX = None
# name: the directory name that holds it.
NAMES = {
    "a blank": "a b",
    "an ampersand": "R&D",
    "a semicolon": "p;q",
    "a dollar sign": "$HOME",
    "a quote": "it's",
    "a double quote": 'say"hi',
    "a backslash": "back\\slash",
    "a number sign": "x#y",
}
# Where the name stands, and what configuring then says instead of
# building: a build directory holding '#', which CMake does not take in a
# custom command's output, is refused by the function.
PLACES = ("checkout", "prefix")
REFUSED = {("checkout", "a number sign"): 'holds a "#"'}

PROJECT = """cmake_minimum_required(VERSION 3.20)
project(sensor LANGUAGES C CXX)
find_package(vorlix 1 REQUIRED)
add_executable(sensor main.cpp ring.c stats.cpp report.cpp)
vorlix_generate_headers(sensor SOURCES ring.c stats.cpp report.cpp CHECK)
add_library(lines STATIC lines.c)
vorlix_generate_headers(lines SOURCES lines.c LINE_DIRECTIVES)
"""
LINES = "\n#define EXPORT\nEXPORT int lines_value = 1;\n"
# What CMake must manage without vorlix for a case to count.
CONTROL = """cmake_minimum_required(VERSION 3.20)
project(control LANGUAGES C)
{find}
add_executable(control main.c)
"""
CONTROL_PACKAGE = "set(control_FOUND TRUE)\n"


class UnusualPaths(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="vorlix-paths-")
        cls.env = eb.environment_without_vorlixsync()
        cls.results = {}
        cases = [(place, name, generator) for place in PLACES for name in NAMES
                 for generator in eb.CMAKE_GENERATORS]
        eb.run_at_once(cls.run_case, cases)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    @classmethod
    def run_case(cls, place, name, generator):
        try:
            cls.try_case(place, name, generator)
        except Exception as error:  # reported by the case's subtest
            cls.results[(place, name, generator)] = ("error", repr(error))

    @classmethod
    def try_case(cls, place, name, generator):
        top = os.path.join(cls.tmp, "%s-%d-%s" % (place, list(NAMES).index(name),
                                                  generator.split()[0]), NAMES[name])
        plain = os.path.join(os.path.dirname(top), "plain")
        checkout = top if place == "checkout" else plain
        prefix = os.path.join(top, "prefix") if place == "prefix" else PREFIX
        if place == "prefix":
            shutil.copytree(PREFIX, prefix, symlinks=True)
        control = cls.control(os.path.join(checkout, "control"), prefix, place, generator)
        if control:
            cls.results[(place, name, generator)] = ("skip", control)
            return
        source = os.path.join(checkout, "src")
        os.makedirs(source)
        for module in ("main.cpp",) + eb.MODULES:
            shutil.copy(os.path.join(eb.EXAMPLES, module), source)
        eb.write(os.path.join(source, "lines.c"), LINES)
        eb.write(os.path.join(source, "CMakeLists.txt"), PROJECT)
        build = os.path.join(checkout, "build")
        out = eb.run([CMAKE, "-S", source, "-B", build, "-G", generator,
                      "-DCMAKE_PREFIX_PATH=" + prefix], cls.tmp, cls.env, check=False)
        if "Generating done" not in out:
            cls.results[(place, name, generator)] = ("refused", out)
            return
        out = eb.run([CMAKE, "--build", build, "--verbose"], cls.tmp, cls.env, check=False)
        program = os.path.join(build, "sensor")
        ran = eb.run([program], cls.tmp, cls.env, check=False) if os.path.exists(program) else ""
        cls.results[(place, name, generator)] = ("built", (out, ran, build))

    @classmethod
    def control(cls, directory, prefix, place, generator):
        """What stops CMake itself in such a directory, or "" when nothing
        does."""
        find = ""
        if place == "prefix":
            eb.write(os.path.join(prefix, "lib", "cmake", "control", "controlConfig.cmake"),
                     CONTROL_PACKAGE)
            find = "find_package(control REQUIRED)"
        eb.write(os.path.join(directory, "main.c"), "int main(void) { return 0; }\n")
        eb.write(os.path.join(directory, "CMakeLists.txt"), CONTROL.format(find=find))
        build = os.path.join(directory, "build")
        out = eb.run([CMAKE, "-S", directory, "-B", build, "-G", generator,
                      "-DCMAKE_PREFIX_PATH=" + prefix], cls.tmp, cls.env, check=False)
        if "Generating done" in out:
            out = eb.run([CMAKE, "--build", build], cls.tmp, cls.env, check=False)
            if os.path.exists(os.path.join(build, "control")):
                return ""
        errors = [line.strip() for line in out.splitlines() if "Error" in line or
                  "error" in line]
        what = "find a plain package" if place == "prefix" else "build a plain project"
        return "CMake itself cannot %s there: %s" % (what, (errors or [out])[0])

    def test_each_place_name_and_generator(self):
        for place in PLACES:
            for name in NAMES:
                for generator in eb.CMAKE_GENERATORS:
                    with self.subTest(place=place, name=name, generator=generator):
                        self.check(place, name, generator)

    def check(self, place, name, generator):
        outcome, detail = self.results[(place, name, generator)]
        if outcome == "skip":
            self.skipTest(detail)
        refused = REFUSED.get((place, name))
        if refused:
            self.assertEqual(outcome, "refused", detail)
            flat = " ".join(detail.split())
            self.assertIn("vorlix_generate_headers(sensor): ", flat)
            self.assertIn(refused, flat)
            self.assertIn(NAMES[name], flat)
            return
        self.assertEqual(outcome, "built", detail)
        out, ran, build = detail
        self.assertEqual(ran, eb.PROGRAM_OUTPUT, out)
        header_dir = os.path.join(build, "vorlix_headers", "sensor")
        self.assertEqual(sorted(n for n in os.listdir(header_dir) if n.endswith(".h")),
                         ["report.h", "ring.h", "stats.h"])
        # The line directives name the source where it is.
        with open(os.path.join(build, "vorlix_headers", "lines", "lines.h"), "rb") as f:
            lines_header = f.read()
        self.assertIn(b"#line 3 ", lines_header)


if __name__ == "__main__":
    CMAKE, PREFIX = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
