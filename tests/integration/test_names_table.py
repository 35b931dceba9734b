"""The table of file names (tests/names/names.table) against each build
integration other than CMake: vorlix.mk, the Meson lines and the Bazel rule
give every name the table's header and guard symbol, refuse the names the
step refuses with the step's reason, and refuse the names their build tool
cannot express with a message of their own (a name the build tool cannot
even be given is skipped with that reason).

The table: one file name per line, tab-separated NAME HEADER GUARD REFUSED
CANNOT ("\\t", "\\n", "\\r" and "\\\\" escaped; "-" for none; CANNOT lists the
integrations that cannot express the name, comma-separated). Bazel's label
rules differ between its versions: a name this Bazel refuses is skipped with
that reason unless the table has Bazel take it, and one the table says Bazel
cannot express gets the row's header where this Bazel takes it after all.

Run as: test_names_table.py PREFIX
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import example_build as eb
import test_bazel_build as bazel

PREFIX = None
TABLE = os.path.join(eb.REPO, "tests", "names", "names.table")
SOURCE = b"\n#define EXPORT\nEXPORT int value;\n"


# The table's own reading of an escaped field.
sys.path.insert(0, os.path.dirname(TABLE))
from table_fields import unescape  # noqa: E402

sys.path.pop(0)


class Row:
    def __init__(self, line):
        fields = line.split("\t")
        assert len(fields) == 5, line
        self.name = unescape(fields[0])
        self.header, self.guard, self.refused = (None if f == "-" else unescape(f)
                                                 for f in fields[1:4])
        self.cannot = [] if fields[4] == "-" else fields[4].split(",")


def rows():
    with open(TABLE, encoding="utf-8", errors="surrogateescape") as f:
        return [Row(line.rstrip("\n")) for line in f if line.strip() and not line.startswith("#")]


def name_bytes(text):
    return text.encode("utf-8", "surrogateescape")


class NamesTest(unittest.TestCase):
    def setUp(self):
        if not os.path.exists(TABLE):
            self.skipTest("%s is not there" % TABLE)
        self.tmp = tempfile.mkdtemp(prefix="vorlix-names-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.env = eb.environment_without_vorlixsync()
        self.vorlixstep = os.path.join(PREFIX, "bin", "vorlixstep")

    def source(self, directory, name):
        os.makedirs(directory, exist_ok=True)
        with open(os.path.join(name_bytes(directory), name_bytes(name)), "wb") as f:
            f.write(SOURCE)

    def assert_header(self, path, row):
        with open(name_bytes(path), "rb") as f:
            first = f.readline()
        self.assertEqual(first, b"#ifndef " + row.guard.encode() + b"\r\n", row.name)


class Make(NamesTest):
    def test_table(self):
        for number, row in enumerate(rows()):
            with self.subTest(row.name):
                if any(c in row.name for c in " \t\n\r\v\f"):
                    # VORLIX_SOURCES is a list of words.
                    self.skipTest("make cannot name a target holding a blank")
                project = os.path.join(self.tmp, "make-%d" % number)
                self.source(project, row.name)
                with open(os.path.join(project, "sources.txt"), "wb") as f:
                    f.write(name_bytes(row.name))
                with open(os.path.join(project, "Makefile"), "w") as f:
                    f.write("VORLIX_SOURCES := $(file <sources.txt)\nVORLIX_OUTDIR := generated\n"
                            "include %s\nall: $(VORLIX_HEADERS)\n"
                            % os.path.join(eb.REPO, "vorlix.mk"))
                r = subprocess.run(["make", "--no-print-directory",
                                    "VORLIXSTEP=" + self.vorlixstep], cwd=project, env=self.env,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                out = r.stdout.decode("utf-8", "surrogateescape")
                if "make" in row.cannot:
                    self.assertEqual(r.returncode, 2, out)
                    self.assertIn("vorlix.mk: %s: make cannot take a file name holding"
                                  % row.name, out)
                elif row.refused:
                    self.assertEqual(r.returncode, 2, out)
                    self.assertIn("vorlix.mk: %s: %s" % (row.name, " ".join(row.refused.split())),
                                  out)
                else:
                    self.assertEqual(r.returncode, 0, out)
                    self.assert_header(os.path.join(project, "generated", row.header), row)
                if r.returncode:
                    self.assertFalse(os.path.exists(os.path.join(project, "generated")), out)


def meson_string(text):
    return "'%s'" % (text.replace("\\", "\\\\").replace("'", "\\'").replace("\n", "\\n")
                     .replace("\r", "\\r").replace("\t", "\\t"))


@unittest.skipUnless(shutil.which("meson") and shutil.which("ninja"),
                     "meson or ninja is not installed")
class Meson(NamesTest):
    def test_table(self):
        with open(os.path.join(PREFIX, "share", "vorlix", "meson", "vorlix.meson")) as f:
            lines = f.read()
        native = os.path.join(self.tmp, "native.ini")
        with open(native, "w") as f:
            f.write("[binaries]\nvorlixstep = %s\n" % meson_string(self.vorlixstep))
        for number, row in enumerate(rows()):
            with self.subTest(row.name):
                project = os.path.join(self.tmp, "meson-%d" % number)
                self.source(project, row.name)
                with open(os.path.join(project, "meson.build"), "w", encoding="utf-8",
                          errors="surrogateescape") as f:
                    # No language: the lines need no compiler.
                    f.write("project('names', [])\nvorlix_sources = [%s]\n%s"
                            "alias_target('headers', vorlix_headers)\n"
                            % (meson_string(row.name), lines))
                build = os.path.join(project, "build")
                r = subprocess.run(["meson", "setup", "--native-file", native, project, build],
                                   cwd=self.tmp, env=self.env, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
                out = r.stdout.decode("utf-8", "surrogateescape")
                if "meson" in row.cannot:
                    self.assertNotEqual(r.returncode, 0, out)
                    self.assertIn("ERROR: Problem encountered: %s: Meson cannot take a file name"
                                  % row.name, out, row.name)
                elif row.refused:
                    self.assertNotEqual(r.returncode, 0, out)
                    self.assertIn("ERROR: Problem encountered: %s: %s"
                                  % (row.name, " ".join(row.refused.split())),
                                  " ".join(out.split(" ")))
                else:
                    self.assertEqual(r.returncode, 0, out)
                    eb.run(["ninja", "-C", build, "headers"], self.tmp, self.env)
                    self.assert_header(os.path.join(build, row.header), row)


def starlark_string(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") \
        .replace("\t", "\\t")


@unittest.skipUnless(shutil.which("bazel"), "bazel is not installed")
class Bazel(NamesTest):
    def test_table(self):
        """One package per name, all built in one Bazel run that goes on
        past the failures."""
        workspace = os.path.join(self.tmp, "workspace")
        os.makedirs(workspace)
        with open(os.path.join(workspace, "WORKSPACE"), "w") as f:
            f.write('new_local_repository(name = "vorlix", path = %s, build_file_content = '
                    '\'exports_files(["bin/vorlixstep", "share/vorlix/bazel/vorlix.bzl"])\')\n'
                    % starlark_string(PREFIX))
        table = rows()
        for number, row in enumerate(table):
            package = os.path.join(workspace, "n%d" % number)
            self.source(package, row.name)
            with open(os.path.join(package, "BUILD"), "w", encoding="utf-8",
                      errors="surrogateescape") as f:
                f.write('load("@vorlix//:share/vorlix/bazel/vorlix.bzl", "vorlix_headers")\n'
                        'vorlix_headers(name = "headers", srcs = [%s])\n'
                        % starlark_string(row.name))
        startup, options = bazel.offline(self.tmp)
        self.addCleanup(eb.run, startup + ["shutdown"], workspace, self.env, False)
        r = subprocess.run(startup + ["build"] + options + ["--keep_going", "//..."], cwd=workspace,
                           env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        out = r.stdout.decode("utf-8", "surrogateescape")
        flat = " ".join(out.split())
        # What Bazel said of package n<number>.
        said = {number: [line for line in out.splitlines() if "/n%d/" % number in line or
                         "//n%d:" % number in line] for number in range(len(table))}
        for number, row in enumerate(table):
            with self.subTest(row.name):
                produced = os.path.join(workspace, "bazel-bin", "n%d" % number)
                if any("invalid label" in line for line in said[number]):
                    # Bazel's own message: the package cannot name the file
                    # (its label rules differ between Bazel's versions).
                    self.assertFalse(os.path.exists(produced), row.name)
                    if "bazel" not in row.cannot and not row.refused:
                        self.fail("Bazel refuses a name the table has it take: %s" % said[number])
                    self.skipTest("Bazel's label rules refuse the name")
                elif row.refused:
                    self.assertIn("n%d/%s: %s" % (number, row.name, " ".join(row.refused.split())),
                                  flat, said[number])
                    self.assertFalse(os.path.exists(produced), row.name)
                else:
                    self.assert_header(os.path.join(produced, row.header), row)


if __name__ == "__main__":
    PREFIX = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
