"""The example built with Meson (Ninja backend) and the installed package's
lines for Meson, in a checkout whose path holds a ".", with no vorlixsync on
PATH: only what changed is rebuilt, ten clean parallel builds give the same
files, and names vorlix cannot take stop the configure step. (What a step
runs and shows is tested with the other builds in test_header_step.py.)

Run as: test_meson_build.py PREFIX
"""
import os
import shutil
import sys
import unittest

import example_build as eb

PREFIX = None
ROUNDS = 10


@unittest.skipUnless(shutil.which("meson") and shutil.which("ninja"),
                     "meson or ninja is not installed")
class MesonBuild(eb.CheckoutTest, eb.IncrementalChecks):
    TMP_PREFIX = "vorlix-meson-"

    def setUp(self):
        super().setUp()
        self.source = os.path.join(self.checkout, "examples")
        self.example_files = sorted(os.listdir(self.source))
        self.build_dir = os.path.join(self.checkout, "build-meson")
        # vorlix from the installed package, as a machine file names it.
        self.native_file = os.path.join(self.tmp, "native.ini")
        with open(self.native_file, "w") as f:
            f.write("[binaries]\nvorlix = '%s'\n" % os.path.join(PREFIX, "bin", "vorlix"))

    def setup_build(self, source=None, check=True):
        return eb.run(["meson", "setup", "--native-file", self.native_file,
                       source or self.source, self.build_dir], self.tmp, self.env, check)

    def build(self, *options):
        return eb.run(["ninja", "-C", self.build_dir, "-v", "-j4"] + list(options), self.tmp,
                      self.env)

    def test_only_what_changed_is_rebuilt(self):
        self.setup_build()
        self.check_incremental(self.build, self.source, self.build_dir,
                               os.path.join(self.build_dir, "sensor"), self.checkout, self.env)
        with open(os.path.join(self.build_dir, "ring.h"), "rb") as f:
            self.assertTrue(f.read().startswith(b"#ifndef RING_H\r\n#define RING_H\r\n"))
        # Nothing beside the sources.
        self.assertEqual(sorted(os.listdir(self.source)), self.example_files)

    def test_a_header_no_source_owns_is_gone_after_a_rename(self):
        self.setup_build()
        self.build()
        # report.cpp still includes stats.h: the build must fail as a clean one.
        os.rename(os.path.join(self.source, "stats.cpp"), os.path.join(self.source, "figures.cpp"))
        eb.edit(os.path.join(self.source, "meson.build"), "'stats.cpp'", "'figures.cpp'")
        out = eb.run(["ninja", "-C", self.build_dir, "-j4"], self.tmp, self.env, check=False)
        self.assertIn("fatal error: stats.h: No such file or directory", out)
        self.assertFalse(os.path.exists(os.path.join(self.build_dir, "stats.h")))
        self.assertTrue(os.path.exists(os.path.join(self.build_dir, "figures.h")))

    def test_ten_clean_parallel_builds_are_identical(self):
        def outcome():
            names = sorted(n for n in os.listdir(self.build_dir)
                           if not n.startswith((".", "meson-")) and n not in
                           ("build.ninja", "compile_commands.json", "sensor.p"))
            files = {}
            for name in names:
                path = os.path.join(self.build_dir, name)
                files[name] = (os.readlink(path) if os.path.islink(path)
                               else open(path, "rb").read())
            return files

        results = []
        for _ in range(ROUNDS):
            shutil.rmtree(self.build_dir, ignore_errors=True)
            self.setup_build()
            out = eb.run(["ninja", "-C", self.build_dir, "-j6"], self.tmp, self.env)
            self.assertEqual(eb.PROGRAM_LINES.findall(out), [], out)
            self.assertEqual(eb.run([os.path.join(self.build_dir, "sensor")], self.tmp,
                                    self.env), eb.PROGRAM_OUTPUT)
            results.append(outcome())
        self.assertEqual(sorted(results[0]), ["report.cpp", "report.h", "ring.c", "ring.h",
                                              "sensor", "stats.cpp", "stats.h"])
        for result in results[1:]:
            self.assertEqual(result, results[0])

    def test_the_installed_lines_are_the_example_s(self):
        with open(os.path.join(PREFIX, "share", "vorlix", "meson", "vorlix.meson")) as f:
            snippet = f.read()
        with open(os.path.join(self.source, "meson.build")) as f:
            example = f.read()
        # The example holds them without the leading comment.
        code = snippet[snippet.index("fs = import('fs')"):]
        self.assertIn("\n" + code, example)

    def test_names_vorlix_cannot_take_stop_the_configure_step(self):
        with open(os.path.join(PREFIX, "share", "vorlix", "meson", "vorlix.meson")) as f:
            snippet = f.read()
        project = os.path.join(self.tmp, "refused")
        bad_name = ": the file name must hold a \".\" after its first character"
        for names, message in ((["module"], "module" + bad_name), ([".x.c"], ".x.c" + bad_name),
                               (["-x.c"], "-x.c" + bad_name), (["a=b.c"], "a=b.c" + bad_name),
                               (["x.h"], "x.h is named like its own header"),
                               # Meson's own check: one target per header name.
                               (["a.c", "a.test.c"], 'Tried to create target "a.h"')):
            with self.subTest(names):
                shutil.rmtree(project, ignore_errors=True)
                shutil.rmtree(self.build_dir, ignore_errors=True)
                os.mkdir(project)
                for name in names:
                    with open(os.path.join(project, name), "w") as f:
                        f.write("EXPORT int x;\n")
                with open(os.path.join(project, "meson.build"), "w") as f:
                    f.write("project('refused', 'c')\nvorlix_sources = %r\n%s" % (names, snippet))
                out = self.setup_build(project, check=False)
                self.assertIn("ERROR: ", out)
                self.assertIn(message, out)
                self.assertFalse(os.path.exists(os.path.join(self.build_dir, "build.ninja")))

if __name__ == "__main__":
    PREFIX = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
