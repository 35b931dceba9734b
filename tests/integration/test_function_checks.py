"""vorlix_generate_headers refuses what would give a wrong header, at
configure time and with the reason, and warns about guard symbols that two
headers of one target share.

Run as: test_function_checks.py CMAKE PREFIX
"""
import os
import shutil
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
     ["{dir}/m.h is named like its own header m.h"]),
    ("file name without a dot", ["module"], "module", False,
     ['{dir}/module: the file name must hold a "." after its first character']),
    ("line directives below a dotted directory", ["src.v2/m.c"], "src.v2/m.c LINE_DIRECTIVES",
     False, ["LINE_DIRECTIVES needs the absolute path", "the directory {dir}/src.v2 holds one"]),
    ("a second target with other line directives", ["m.c"],
     "m.c)\nadd_library(other STATIC m.c)\nvorlix_generate_headers(other SOURCES m.c "
     "LINE_DIRECTIVES", False,
     ["the header of {dir}/m.c is already generated for another target with "
      "LINE_DIRECTIVES OFF"]),
]

PROJECT = """cmake_minimum_required(VERSION 3.20)
project(checks LANGUAGES C)
find_package(vorlix 1 REQUIRED)
add_library(lib STATIC {sources})
vorlix_generate_headers(lib SOURCES {arguments})
"""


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
