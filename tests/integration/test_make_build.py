"""The example built with GNU make through vorlix.mk (headers in a directory
of their own, and beside the sources) and with its hand-written build.ninja
(everything it builds in a directory of its own), in a checkout whose path
holds a ".", with vorlixstep alone: only what changed is rebuilt, `make -q`
agrees that nothing is left to do, and clean leaves the sources alone.

Run as: test_make_build.py VORLIXSTEP
"""
import os
import shutil
import subprocess
import sys
import unittest

import example_build as eb

VORLIXSTEP = None


class MakeBuild(eb.CheckoutTest, eb.IncrementalChecks):
    TMP_PREFIX = "vorlix-make-"

    def setUp(self):
        super().setUp()
        self.source = os.path.join(self.checkout, "examples")
        self.example_files = sorted(os.listdir(self.source))

    def check_make(self, *settings):
        command = ["make", "-j4", "--no-print-directory", "VORLIXSTEP=" + VORLIXSTEP] + list(settings)

        def up_to_date():
            r = subprocess.run(command + ["-q"], cwd=self.source, env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            self.assertEqual(r.returncode, 0, r.stdout.decode())

        return command, up_to_date

    def test_headers_beside_the_sources(self):
        command, up_to_date = self.check_make("VORLIX_OUTDIR=.")
        self.check_incremental(lambda: eb.run(command, self.source, self.env), self.source,
                               self.source, "./sensor", self.checkout, self.env, up_to_date)
        with open(os.path.join(self.source, "stats.h"), "rb") as f:
            self.assertTrue(f.read().startswith(b"#ifndef STATS_H\r\n"))
        eb.run(command + ["clean"], self.source, self.env)
        self.assertEqual(sorted(os.listdir(self.source)), self.example_files)

    def test_headers_in_their_own_directory(self):
        command, up_to_date = self.check_make()
        header_dir = os.path.join(self.source, "generated")
        self.check_incremental(lambda: eb.run(command, self.source, self.env), self.source,
                               header_dir, "./sensor", self.checkout, self.env, up_to_date)
        # The step read the source under its bare name: the guard is RING_H.
        with open(os.path.join(header_dir, "ring.h"), "rb") as f:
            self.assertTrue(f.read().startswith(b"#ifndef RING_H\r\n"))
        eb.run(command + ["clean"], self.source, self.env)
        self.assertEqual(os.listdir(header_dir), [])
        self.assertEqual(sorted(os.listdir(self.source)),
                         sorted(self.example_files + ["generated"]))

    def test_two_sources_for_one_header_are_refused(self):
        with open(os.path.join(self.source, "a.test.c"), "w") as f:
            f.write("int a_test;\n")
        with open(os.path.join(self.source, "a.c"), "w") as f:
            f.write("int a;\n")
        with open(os.path.join(self.source, "Makefile"), "w") as f:
            f.write("VORLIX_SOURCES := a.c a.test.c\ninclude ../vorlix.mk\nall: ;\n")
        r = subprocess.run(["make", "VORLIXSTEP=" + VORLIXSTEP], cwd=self.source, env=self.env,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.assertEqual(r.returncode, 2)
        self.assertIn(b"vorlix.mk: two of the sources give one header name: a.c a.test.c",
                      r.stdout)
        self.assertFalse(os.path.exists(os.path.join(self.source, "a.h")))

    @unittest.skipUnless(shutil.which("ninja"), "ninja is not installed")
    def test_hand_written_ninja_file(self):
        # vorlixstep alone: it needs neither vorlix nor vorlixsync.
        bin_dir = os.path.join(self.tmp, "bin")
        os.mkdir(bin_dir)
        os.symlink(VORLIXSTEP, os.path.join(bin_dir, "vorlixstep"))
        env = dict(self.env, PATH=bin_dir + os.pathsep + self.env["PATH"])
        header_dir = os.path.join(self.source, "generated-ninja")
        self.check_incremental(lambda: eb.run(["ninja", "-v"], self.source, env), self.source,
                               header_dir, "./generated-ninja/sensor", self.checkout, env)
        # Nothing beside the sources: no header that a CMake build's includes
        # could find first, no object that the make build would take as its own.
        self.assertEqual(sorted(os.listdir(self.source)),
                         sorted(self.example_files + ["generated-ninja"]))
        with open(os.path.join(header_dir, "ring.h"), "rb") as f:
            self.assertTrue(f.read().startswith(b"#ifndef RING_H\r\n"))


if __name__ == "__main__":
    VORLIXSTEP = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
