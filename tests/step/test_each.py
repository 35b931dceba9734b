"""vorlixstep --each: the header steps of a list in one process, each as it
runs alone (quiet, "x.h updated." for a changed header, every step run also
after one failed); the list's stamp and depfile only when all succeeded,
the depfile naming every header; a list whose lines cannot be used runs
nothing.

Run as: test_each.py VORLIXSTEP VORLIX VORLIXSYNC
"""
import os
import unittest

import step_dir as sd

OTHER = b"\nEXPORT int other_size(void)\n{\n    return 2;\n}\n"
OTHER_H = sd.header_text("OTHER_H", "", "extern int other_size(void);")


class EachStep(sd.StepDir):
    def setUp(self):
        super().setUp()
        self.ring = self.write("src/ring.c", sd.SOURCE)
        self.other = self.write("src/other.c", OTHER)
        os.mkdir(self.path("headers"))

    def write_list(self, *lines):
        self.write("list", "".join("\t".join(line) + "\n" for line in lines).encode())

    def header_line(self, source):
        name = os.path.basename(source)
        return ("--source", source, "--header", name.split(".")[0] + ".h", "--", name)

    def run_list(self, *options):
        return self.step("--dir", "headers", *options, "--each", "list")

    def test_every_header_of_the_list_in_one_run(self):
        self.write_list(self.header_line(self.ring), self.header_line(self.other))
        stamp = ("--stamp", "headers/list.stamp", "--depfile", "headers/list.stamp.d")
        self.assertEqual(self.run_list(*stamp), (0, "", ""))
        self.assertEqual(self.read("headers/ring.h"), sd.RING_H)
        self.assertEqual(self.read("headers/other.h"), OTHER_H)
        self.assertEqual(self.read("headers/list.stamp.d"),
                         b"headers/list.stamp: headers/ring.h headers/other.h\n"
                         b"headers/ring.h:\nheaders/other.h:\n")
        self.assertEqual(self.files("headers"),
                         [".vorlixstep", ".vorlixstep/other.h.record", ".vorlixstep/ring.h.record",
                          "list.stamp", "list.stamp.d", "other.h", "ring.h"])
        # One changed header of two: its line only, the other keeps its time.
        other = os.stat(self.path("headers/other.h")).st_mtime_ns
        self.write("src/ring.c", sd.CHANGED)
        self.assertEqual(self.run_list(*stamp), (0, "ring.h updated.\n", ""))
        self.assertEqual(self.read("headers/ring.h"), sd.RING_H_CHANGED)
        self.assertEqual(os.stat(self.path("headers/other.h")).st_mtime_ns, other)
        # --clean knows the list's stamp and depfile as the last step's.
        self.assertEqual(self.step("--clean", "headers"), (0, "", ""))
        self.assertEqual(self.files("headers"), [])

    def test_the_list_on_standard_input(self):
        lines = "".join("\t".join(self.header_line(source)) + "\n"
                        for source in (self.ring, self.other))
        r = sd.subprocess.run([sd.STEP, "--dir", "headers", "--stamp", "headers/list.stamp",
                               "--each", "-"], cwd=self.tmp, env=self.env, input=lines.encode(),
                              stdout=sd.subprocess.PIPE, stderr=sd.subprocess.PIPE, timeout=120)
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"", b""))
        self.assertEqual(self.read("headers/ring.h"), sd.RING_H)
        self.assertEqual(self.read("headers/other.h"), OTHER_H)
        self.assertTrue(os.path.exists(self.path("headers/list.stamp")))
        status, out, err = self.step("--dir", "headers", "--each", "-")
        self.assertEqual((status, out), (2, ""))
        self.assertIn("- names no header step", err)

    def test_a_failing_step_leaves_the_others_done_and_no_stamp(self):
        missing = self.path("src", "missing.c")
        self.write_list(self.header_line(missing), self.header_line(self.ring))
        status, out, err = self.run_list("--stamp", "headers/list.stamp")
        self.assertEqual((status, out), (1, ""))
        self.assertIn("vorlixstep: %s: vorlix exited with status 1" % missing, err)
        self.assertEqual(self.read("headers/ring.h"), sd.RING_H)
        self.assertFalse(os.path.exists(self.path("headers/list.stamp")))

    def test_lines_of_their_own_directory_and_options(self):
        # A check copy beside the header, in its own directory.
        os.mkdir(self.path("check"))
        copy = ("--dir", "check", "--line-directives", "--check-copy", "--guard", "RING_H",
                "--header", "ring.h", "--", self.ring)
        self.write_list(("--dir", "headers") + self.header_line(self.ring), copy)
        self.assertEqual(self.step("--each", "list"), (0, "", ""))
        self.assertEqual(self.read("headers/ring.h"), sd.RING_H)
        self.assertEqual(self.read("check/ring.h"),
                         sd.header_text("RING_H", "", '#line 2 "%s"' % self.ring,
                                        "extern int ring_size ;"))

    def test_a_list_it_cannot_use_runs_nothing(self):
        cases = [
            ([self.header_line(self.ring), ("--header", "other.h")], (), "list:2: no source argument"),
            ([self.header_line(self.ring), ("--source", self.other, "--header", "x.h", "--",
                                             "other.c")], (),
             "list:2: --header x.h is not the header of other.c, other.h"),
            ([("--umbrella", "--header", "u.h", "ring.h")], (),
             "list:1: a line of --each holds a header step only"),
            ([("--stamp", "s") + self.header_line(self.ring)], ("--stamp", "t"),
             "list:1: --stamp is given for the list and for a line of it"),
            ([], (), "list names no header step"),
            ([self.header_line(self.ring)], ("--header", "ring.h"),
             "--header belongs in the lines of --each"),
        ]
        for lines, options, problem in cases:
            with self.subTest(problem):
                self.write_list(*lines)
                status, out, err = self.run_list(*options)
                self.assertEqual((status, out), (2, ""))
                self.assertTrue(err.startswith("vorlixstep: %s\nusage: " % problem), err)
                self.assertEqual(self.files("headers"), [])


if __name__ == "__main__":
    sd.main()
