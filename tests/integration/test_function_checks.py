"""vorlix_generate_headers refuses what would give a wrong header, at
configure time and with the reason, and warns about guard symbols that two
headers of one target share.

Run as: test_function_checks.py CMAKE PREFIX
"""
import os
import re
import shutil
import string
import sys
import tempfile
import unittest

import example_build as eb

CMAKE = PREFIX = None

# name, source files to create, arguments after SOURCES, configure succeeds,
# texts the output holds ({dir} is the project directory).
CASES = [
    ("one header name for two sources", ["a.c", "a.test.c"], "a.c a.test.c", False,
     ["{dir}/a.c and {dir}/a.test.c both give the header a.h"]),
    ("shared guard symbol", ["base32.c", "base64.c"], "base32.c base64.c", True,
     ["{dir}/base32.c and {dir}/base64.c share the guard symbol BASE___H"]),
    ("source named like its header", ["m.h"], "m.h", False,
     ["{dir}/m.h: the file name is the name of its own header"]),
    ("file name without a dot", ["module"], "module", False,
     ['{dir}/module: the file name holds no ".", so vorlix gives it no header of its own']),
    ("line directives below a dotted directory", ["src.v2/m.c"], "src.v2/m.c LINE_DIRECTIVES",
     False, ['{dir}/src.v2/m.c: a directory of the absolute path holds ".", which vorlix '
             "would take the guard symbol from. LINE_DIRECTIVES writes the absolute path",
             "move the sources, or leave out LINE_DIRECTIVES"]),
    ("a second target with other line directives", ["m.c"],
     "m.c)\nadd_library(other STATIC m.c)\nvorlix_generate_headers(other SOURCES m.c "
     "LINE_DIRECTIVES", False,
     ["the header of {dir}/m.c is already generated for another target with "
      "LINE_DIRECTIVES OFF"]),
    ("check in an unknown language", ["m.c"], "m.c CHECK_AS FORTRAN", False,
     ["CHECK_AS takes C and CXX, not FORTRAN"]),
    ("check as C++ without C++", ["m.c"], "m.c CHECK_AS C CXX", False,
     ["CHECK_AS CXX needs the language CXX enabled"]),
    ("check of a source in no enabled language", ["m.cpp"], "m.cpp CHECK", False,
     ["CHECK: {dir}/m.cpp is neither a C nor a C++ source of an enabled language"]),
]

PROJECT = """cmake_minimum_required(VERSION 3.20)
project(checks LANGUAGES C)
find_package(vorlix 1 REQUIRED)
add_library(lib STATIC {sources})
vorlix_generate_headers(lib SOURCES {arguments})
"""


def letter_names(count):
    """count distinct names of letters only (distinct guard symbols)."""
    letters = string.ascii_lowercase
    return ["m" + letters[i // 676] + letters[i // 26 % 26] + letters[i % 26]
            for i in range(count)]


class FunctionChecks(unittest.TestCase):
    def configure(self, case, results):
        name, files, arguments, succeeds, texts = case
        project = os.path.join(self.tmp, name.replace(" ", "_"))
        for file_name in files:
            path = os.path.join(project, file_name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write("int unused_%d;\n" % len(file_name))
        with open(os.path.join(project, "CMakeLists.txt"), "w") as f:
            f.write(PROJECT.format(sources=" ".join(files), arguments=arguments))
        out = eb.run([CMAKE, "-S", project, "-B", os.path.join(project, "build"),
                      "-DCMAKE_PREFIX_PATH=" + PREFIX], self.tmp, self.env, check=False)
        results[name] = (project, out, "Generating done" in out)

    def write_project(self, name, sources):
        project = os.path.join(self.tmp, name)
        os.makedirs(project)
        for file_name in sources:
            with open(os.path.join(project, file_name), "w") as f:
                f.write("int unused;\n")
        with open(os.path.join(project, "CMakeLists.txt"), "w") as f:
            f.write(PROJECT.format(sources=" ".join(sources), arguments=" ".join(sources)))
        return project

    def test_one_warning_per_shared_guard_symbol(self):
        # m000.c ... m199.c all give M____H; two more share X_H.
        self.tmp = tempfile.mkdtemp(prefix="vorlix-guards-")
        self.addCleanup(shutil.rmtree, self.tmp)
        sources = ["m%03d.c" % i for i in range(200)] + ["x1.c", "x2.c"]
        project = self.write_project("guards", sources)
        out = eb.run([CMAKE, "-S", project, "-B", os.path.join(project, "build"),
                      "-DCMAKE_PREFIX_PATH=" + PREFIX], self.tmp,
                     eb.environment_without_vorlixsync())
        flat = " ".join(out.split())
        self.assertEqual(flat.count("CMake Warning"), 2, out)
        self.assertEqual(len(re.findall(r"share the guard symbol", flat)), 2, out)
        self.assertIn("vorlix_generate_headers(lib): {0}/m000.c, {0}/m001.c, {0}/m002.c and 197 "
                      "more share the guard symbol M____H".format(project), flat)
        self.assertIn("vorlix_generate_headers(lib): {0}/x1.c and {0}/x2.c share the guard "
                      "symbol X__H".format(project), flat)

    def test_configure_work_grows_with_the_sources(self):
        # The commands CMake runs in the function's modules, counted in its
        # trace: twice the sources cost twice the work, not four times.
        self.tmp = tempfile.mkdtemp(prefix="vorlix-linear-")
        self.addCleanup(shutil.rmtree, self.tmp)
        commands = {}
        for count in (150, 300):
            project = self.write_project("n%d" % count, [n + ".c" for n in letter_names(count)])
            trace = os.path.join(project, "trace.txt")
            eb.run([CMAKE, "-S", project, "-B", os.path.join(project, "build"),
                    "-DCMAKE_PREFIX_PATH=" + PREFIX, "--trace", "--trace-redirect=" + trace],
                   self.tmp, eb.environment_without_vorlixsync())
            with open(trace, errors="replace") as f:
                lines = [line for line in f if re.search(r"/Vorlix\w+\.cmake\(", line)]
            commands[count] = len(lines)
            # The installed step program names all the call's sources in
            # one run.
            names_runs = [line for line in lines
                          if "VorlixNames.cmake(" in line and "execute_process(" in line]
            self.assertEqual(len(names_runs), 1, names_runs)
        self.assertLess(commands[300], 2.2 * commands[150], commands)

    def test_cases(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlix-checks-")
        self.env = eb.environment_without_vorlixsync()
        try:
            results = {}
            eb.run_at_once(self.configure, [(case, results) for case in CASES])
            for name, _, _, succeeds, texts in CASES:
                with self.subTest(name):
                    project, out, generated = results[name]
                    self.assertEqual(generated, succeeds, out)
                    flat = " ".join(out.split())
                    for text in texts:
                        self.assertIn(text.format(dir=project), flat)
        finally:
            shutil.rmtree(self.tmp)


if __name__ == "__main__":
    CMAKE, PREFIX = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
