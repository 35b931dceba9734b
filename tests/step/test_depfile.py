"""The step's depfile, read by real GNU make and Ninja: "STAMP: DIR/NAME"
and the empty rule "DIR/NAME:", so that a deleted header makes the step run
again (not "No rule to make target"), with the names escaped as make reads
them: blanks, ':', '#', '$' and backslashes in the header directory. A path
no rule can name fails the step, naming it, before anything is made.

Run as: test_depfile.py VORLIXSTEP VORLIX VORLIXSYNC
"""
import os
import shlex
import shutil
import subprocess
import unittest

import step_dir as sd

# Header directories a make or Ninja build might have (all below the
# temporary directory).
DIRECTORIES = ["h", "my headers/h", "a:b/h", "x#1 $y/h", "back\\slash/h", "R&D (v2)/h"]


def make_target(path):
    """A path as a makefile rule names it (written here, not by the step)."""
    out = path.replace("$", "$$")
    for c in " :#":
        out = out.replace(c, "\\" + c)
    return out


def ninja_path(path):
    return path.replace("$", "$$").replace(" ", "$ ").replace(":", "$:")


class Depfile(sd.StepDir):
    def setUp(self):
        super().setUp()
        self.write("src/ring.c", sd.SOURCE)

    def prepare(self, directory):
        """The step's command as a script; the stamp and header paths. The
        generator runs as a program, through a link made with the older
        spelling --link: the command line of the earlier versions."""
        os.makedirs(self.path(directory), exist_ok=True)
        stamp = directory + "/ring.h.stamp"
        command = [sd.STEP, "--dir", directory] + self.external() + [
            "--link", "src/ring.c", "--header", "ring.h", "--stamp", stamp, "--depfile", "ring.d",
            "ring.c"]
        self.write("step.sh", "echo STEP\nexec " + " ".join(map(shlex.quote, command)) + "\n",
                   "w")
        return stamp, directory + "/ring.h"

    def build(self, tool):
        r = subprocess.run(tool, cwd=self.tmp, capture_output=True, timeout=120)
        return r.returncode, r.stdout.decode(errors="replace"), r.stderr.decode(errors="replace")

    def check_rebuilds(self, tool, header):
        status, out, err = self.build(tool)
        self.assertEqual((status, out.count("STEP")), (0, 1), out + err)
        self.assertEqual(self.read(header), sd.RING_H)
        status, out, err = self.build(tool)
        self.assertEqual((status, out.count("STEP")), (0, 0), out + err)
        # The header deleted by hand: the step runs again and writes it.
        os.remove(self.path(header))
        status, out, err = self.build(tool)
        self.assertEqual((status, out.count("STEP")), (0, 1), out + err)
        self.assertEqual(self.read(header), sd.RING_H)
        status, out, err = self.build(tool)
        self.assertEqual((status, out.count("STEP")), (0, 0), out + err)

    @unittest.skipUnless(shutil.which("make"), "GNU make is not installed")
    def test_gnu_make_runs_the_step_again_for_a_deleted_header(self):
        for directory in DIRECTORIES:
            with self.subTest(directory):
                self.setUp()
                stamp, header = self.prepare(directory)
                self.write("Makefile", "%s: src/ring.c\n\t@sh step.sh\n-include ring.d\n"
                           % make_target(stamp), "w")
                self.check_rebuilds(["make", "--no-print-directory"], header)

    @unittest.skipUnless(shutil.which("ninja"), "Ninja is not installed")
    def test_ninja_reads_the_header_from_the_depfile(self):
        # Ninja's own depfile parser splits at "&" and parentheses in some
        # versions: those directories are GNU make's alone.
        for directory in DIRECTORIES[:5]:
            with self.subTest(directory):
                self.setUp()
                stamp, header = self.prepare(directory)
                self.write("build.ninja", "rule step\n  command = sh step.sh\n  depfile = ring.d\n"
                           "  deps = gcc\nbuild %s: step src/ring.c\n" % ninja_path(stamp), "w")
                self.check_rebuilds(["ninja"], header)
                r = subprocess.run(["ninja", "-t", "deps"], cwd=self.tmp, capture_output=True,
                                   text=True)
                self.assertEqual([line.strip() for line in r.stdout.splitlines()[1:]
                                  if line.strip()], [header])

    def test_a_path_no_rule_can_name_fails_the_step_before_it_makes_anything(self):
        for directory, what in [("line\nend", "a line end"), ("tab\there", "a tab"),
                                ("per%cent", '"%"'), ("a=b", '"="')]:
            with self.subTest(directory):
                os.mkdir(self.path(directory))
                status, out, err = self.step("--dir", directory, "--source", "src/ring.c",
                                             "--header", "ring.h", "--stamp",
                                             directory + "/ring.h.stamp", "--depfile", "ring.d",
                                             "ring.c")
                self.assertEqual((status, out), (1, ""))
                self.assertEqual(err, "vorlixstep: a depfile cannot name %s/ring.h.stamp: GNU "
                                 "make reads %s in a rule as something else\n" % (directory, what))
                self.assertEqual(os.listdir(self.path(directory)), [])
                self.assertFalse(os.path.exists(self.path("ring.d")))


if __name__ == "__main__":
    sd.main()
