"""The CMake function's pure helpers, run with `cmake -P`: the cases of
cmake_helpers.cmake, and the names the function takes, from the CMake copy
of the naming rule and from the step program (vorlixstep --names, read as
the function reads it), against every row of the table of names
(tests/names/names.table), the one the step program and every other
integration is checked against.

Run as: test_cmake_helpers.py CMAKE VORLIXSTEP
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import example_build as eb

CMAKE = VORLIXSTEP = None
HERE = os.path.dirname(os.path.abspath(__file__))
MODULES = os.path.join(eb.REPO, "cmake")
SCRIPT = os.path.join(HERE, "cmake_helpers.cmake")
TABLE = os.path.join(eb.REPO, "tests", "names", "names.table")
DRIVE = re.compile(r"^[A-Za-z]:")
DRIVE_REFUSAL = ('the file name begins with a drive letter and ":", which vorlix reads '
                 "differently in an absolute path")
sys.path.insert(0, os.path.dirname(TABLE))
import test_names_table as names_table  # noqa: E402  (the table's reader)


def table_rows():
    """(name, header, guard, refusal, cannot) for each row that a CMake list
    can hold; header, guard and refusal are "" where the table says "-"."""
    names_table.TABLE = TABLE
    rows = []
    # A list, such as SOURCES, cannot hold a name with a ";" or one ending
    # in a backslash: the function never sees one.
    listable = re.compile(r"^[^;]*(?<!\\)$")
    for _, name, header, guard, refused, cannot in names_table.read_table():
        if listable.match(name):
            rows.append((name, "" if header == "-" else header, "" if guard == "-" else guard,
                         "" if refused == "-" else refused,
                         [] if cannot == "-" else cannot.split(",")))
    return rows


def cmake_script(*definitions):
    r = subprocess.run([CMAKE, "-DMODULES=" + MODULES] + list(definitions) + ["-P", SCRIPT],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return r.returncode, r.stdout.decode(errors="replace")


class Helpers(unittest.TestCase):
    def test_cases(self):
        status, out = cmake_script()
        self.assertEqual((status, out.strip()), (0, "-- ok"), out)

    def test_naming_rule_against_the_table(self):
        rows = table_rows()
        self.assertTrue(rows)
        tmp = tempfile.mkdtemp(prefix="vorlix-names-")
        self.addCleanup(shutil.rmtree, tmp)
        names_in, names_out = os.path.join(tmp, "in"), os.path.join(tmp, "out")
        os.mkdir(names_in)
        os.mkdir(names_out)
        for i, row in enumerate(rows):
            with open(os.path.join(names_in, str(i)), "wb") as f:
                f.write(row[0].encode("utf-8", "surrogateescape"))
        # From the file name, and with line directives from a path with no
        # "." in a directory: the same names.
        line_modes = ["OFF"] + ([] if "." in tmp else ["ON"])
        for route, line_directives in [(r, m) for r in ("rule", "step") for m in line_modes]:
            step = ["-DSTEP=" + VORLIXSTEP] if route == "step" else []
            status, out = cmake_script("-DNAMES_IN=" + names_in, "-DNAMES_OUT=" + names_out,
                                       "-DNAMES_DIR=" + os.path.join(tmp, "src"),
                                       "-DCOUNT=%d" % len(rows),
                                       "-DLINE_DIRECTIVES=" + line_directives, *step)
            self.assertEqual(status, 0, out)
            for i, (name, header, guard, refused, cannot) in enumerate(rows):
                with self.subTest(name=name, route=route, line_directives=line_directives):
                    got = []
                    for part in ("header", "guard", "refusal"):
                        with open(os.path.join(names_out, "%d.%s" % (i, part)), "rb") as f:
                            got.append(f.read().decode("utf-8", "surrogateescape"))
                    if "cmake" in cannot:
                        self.assertNotEqual(got[2], "", "CMake cannot express the name")
                    elif line_directives == "ON" and not refused and DRIVE.match(name):
                        # In an absolute path vorlix reads no drive.
                        self.assertEqual(got, ["", "", DRIVE_REFUSAL])
                    else:
                        self.assertEqual(got, [header, guard, refused])


if __name__ == "__main__":
    CMAKE, VORLIXSTEP = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
