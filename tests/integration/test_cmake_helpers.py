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
# Rows in the table's format, read where the table is not there.
SAMPLE_TABLE = "\n".join("\t".join(row) for row in [
    ("ring.c", "ring.h", "RING_H", "-", "-"),
    ("a.test.cpp", "a.h", "A_TEST_H", "-", "-"),
    ("base64.c", "base64.h", "BASE___H", "-", "-"),
    ("a b.c", "a b.h", "A_B_H", "-", "make"),
    ("module", "-", "-", 'the file name holds no ".", so vorlix gives it no header of its own',
     "-"),
    ("m.h", "-", "-", "the file name is the name of its own header", "-"),
]) + "\n"


def unescape(field):
    """A field of the table: \\t, \\n, \\r and \\\\ stand for a tab, a line
    feed, a carriage return and a backslash."""
    out, i = [], 0
    while i < len(field):
        if field[i] == "\\" and i + 1 < len(field):
            out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}.get(field[i + 1], "\\" + field[i + 1]))
            i += 2
        else:
            out.append(field[i])
            i += 1
    return "".join(out)


def table_rows():
    """(name, header, guard, refusal, cannot) for each row; header, guard and
    refusal are "" where the table says "-"."""
    rows = []
    text = SAMPLE_TABLE
    # A CMake list, such as SOURCES, cannot hold a name with a ";" or one
    # ending in a backslash: the function never sees one.
    listable = re.compile(r"^[^;]*(?<!\\)$")
    if os.path.exists(TABLE):
        with open(TABLE, encoding="utf-8", errors="surrogateescape") as f:
            text = f.read()
    for line in text.split("\n"):
        if not line or line.startswith("#"):
            continue
        fields = [unescape(field) for field in line.split("\t")]
        name, header, guard, refused, cannot = fields[:5]
        if not listable.match(name):
            continue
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
