"""The names table (names.table, see README.md) against the two programs
that must agree with it: vorlixstep --names answers every row in one run,
and vorlix, run on a file of each name, writes the header and guard of the
row, or shows why the name is refused.

Run as: test_names_table.py TABLE VORLIXSTEP VORLIX
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from table_fields import unescape

TABLE = STEP = VORLIX = None
INTEGRATIONS = {"make", "meson", "bazel"}
SOURCE = b"\nEXPORT int from_file;\n"
INPUT = b"\nEXPORT int from_input;\n"

# The refusals, by the cause their texts name.
NO_DOT = 'the file name holds no ".", so vorlix gives it no header of its own'
LEADING_DOT = 'the file name begins with ".", so its header would be named ".h"'
DASH = 'the file name begins with "-", which vorlix takes for an option or standard input'
EQUALS = 'the file name holds "=", which makes vorlix read standard input'
QUOTE = "the file name holds '\"', which a #line directive cannot quote"
CONTROL = "the file name holds a tab or a line end"
OWN_HEADER = "the file name is the name of its own header"
REASONS = {NO_DOT, LEADING_DOT, DASH, EQUALS, QUOTE, CONTROL, OWN_HEADER}


def read_table():
    rows = []
    with open(TABLE, encoding="utf-8", newline="\n") as f:
        for number, line in enumerate(f.read().split("\n")[:-1], 1):
            fields = line.split("\t")
            assert len(fields) == 5, "line %d: %r" % (number, line)
            name, header, guard, refused, cannot = fields
            rows.append((number, unescape(name), header, guard, refused, cannot))
    return rows


class NamesTable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rows = read_table()

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlix-names-")
        self.addCleanup(shutil.rmtree, self.tmp)

    def test_the_table_is_well_formed(self):
        names = [row[1] for row in self.rows]
        self.assertEqual(len(names), len(set(names)), "a name twice")
        for number, name, header, guard, refused, cannot in self.rows:
            with self.subTest(line=number):
                self.assertEqual(header == "-", refused != "-")
                self.assertEqual(guard == "-", refused != "-")
                self.assertTrue(refused == "-" or refused in REASONS, refused)
                self.assertTrue(cannot == "-" or set(cannot.split(",")) <= INTEGRATIONS, cannot)

    def test_vorlixstep_gives_every_row_in_one_run(self):
        r = subprocess.run([STEP, "--names", "--"] + [row[1] for row in self.rows],
                           capture_output=True)
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        lines = r.stdout.decode().split("\n")
        self.assertEqual(lines[-1], "")
        self.assertEqual(len(lines) - 1, len(self.rows))
        for (number, name, header, guard, refused, _), line in zip(self.rows, lines):
            expected = "refused\t" + refused if refused != "-" else "ok\t%s\t%s" % (header, guard)
            self.assertEqual(line, expected, "line %d: %r" % (number, name))

    def vorlix(self, name, *options):
        """vorlix run on a file of that name in a directory of its own:
        (status, stderr, the files left there but the source, by name)."""
        directory = tempfile.mkdtemp(dir=self.tmp)
        with open(os.path.join(os.fsencode(directory), os.fsencode(name)), "wb") as f:
            f.write(SOURCE)
        r = subprocess.run([VORLIX, name] + list(options), cwd=directory, input=INPUT,
                           capture_output=True)
        left = {}
        for entry in os.listdir(directory):
            if entry != name:
                with open(os.path.join(directory, entry), "rb") as f:
                    left[entry] = f.read()
        with open(os.path.join(os.fsencode(directory), os.fsencode(name)), "rb") as f:
            self.assertEqual(f.read(), SOURCE, "vorlix changed the source %r" % name)
        return r.returncode, r.stderr.decode(errors="replace"), left

    def test_vorlix_writes_the_header_and_guard_of_each_name_it_takes(self):
        for number, name, header, guard, refused, _ in self.rows:
            if refused != "-":
                continue
            with self.subTest(line=number, name=name):
                status, err, left = self.vorlix(name)
                self.assertEqual((status, err), (0, ""))
                self.assertEqual(list(left), [header])
                self.assertTrue(left[header].startswith(
                    ("#ifndef %s\r\n#define %s\r\n" % (guard, guard)).encode()), left[header])
                self.assertIn(b"extern int from_file;", left[header])

    def test_vorlix_shows_why_each_refused_name_is_refused(self):
        for number, name, _, _, refused, _ in self.rows:
            if refused == "-" or refused == CONTROL:
                continue  # a tab or line end is refused for the build tools' sake
            with self.subTest(line=number, name=name):
                if refused == QUOTE:
                    status, err, left = self.vorlix(name, "-L")
                    (header,) = left
                    self.assertIn(('#line 2 "%s"' % name).encode(), left[header])
                    continue
                status, err, left = self.vorlix(name)
                if refused == NO_DOT:
                    self.assertEqual((status, left), (1, {}), err)
                elif refused == LEADING_DOT:
                    self.assertEqual((status, list(left)), (0, [".h"]), err)
                elif refused == DASH:
                    # An option, or standard input written to standard output.
                    self.assertIn(status, (0, 2), err)
                    self.assertEqual(left, {})
                elif refused == EQUALS:
                    (header,) = left
                    self.assertIn(b"from_input", left[header])
                elif refused == OWN_HEADER and os.path.splitext(name)[1] == ".h":
                    self.assertEqual((status, left), (1, {}), err)
                    self.assertIn("would overwrite the source", err)


if __name__ == "__main__":
    TABLE, STEP, VORLIX = (os.path.abspath(p) for p in sys.argv[1:4])
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
