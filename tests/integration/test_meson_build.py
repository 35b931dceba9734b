"""The example built with Meson (Ninja backend) and the installed package's
lines for Meson, in a checkout whose path holds a ".", with no vorlixsync on
PATH: only what changed is rebuilt, ten clean parallel builds give the same
files, names vorlixstep refuses stop the configure step, what a renamed
source left goes at the next configure (and nothing of the user's), the
umbrella header, and a line the leading comment swallows. (What a step runs
and shows is tested with the other builds in test_header_step.py.)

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
        # vorlixstep from the installed package, as a machine file names it.
        self.vorlixstep = os.path.join(PREFIX, "bin", "vorlixstep")
        self.native_file = os.path.join(self.tmp, "native.ini")
        with open(self.native_file, "w") as f:
            f.write("[binaries]\nvorlixstep = '%s'\n" % self.vorlixstep)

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
        self.assertEqual(sorted(results[0]), ["report.h", "ring.h", "sensor", "stats.h"])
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

    def snippet(self):
        with open(os.path.join(PREFIX, "share", "vorlix", "meson", "vorlix.meson")) as f:
            return f.read()

    def project(self, sources, before="", after=""):
        """A project of its own in tmp/project with the installed lines and
        the files of sources (name: text)."""
        project = os.path.join(self.tmp, "project")
        for name, text in sources.items():
            eb.write(os.path.join(project, name), text)
        eb.write(os.path.join(project, "meson.build"),
                 "project('p', 'c')\nvorlix_sources = %r\n%s%s%s"
                 % (sorted(n for n in sources if not n.startswith("main")), before,
                    self.snippet(), after))
        return project

    def test_names_vorlixstep_refuses_stop_the_configure_step(self):
        names = ["module", ".x.c", "-x.c", "a=b.c", "x.h"]
        answers = eb.run([self.vorlixstep, "--names", "--"] + names, self.tmp,
                         self.env).splitlines()
        for name, answer in zip(names, answers):
            with self.subTest(name):
                self.assertEqual(answer.split("\t")[0], "refused", answer)
                shutil.rmtree(self.build_dir, ignore_errors=True)
                out = self.setup_build(self.project({name: "EXPORT int x;\n"}), check=False)
                self.assertIn("ERROR: Problem encountered: %s: %s" % (name, answer.split("\t")[1]),
                              out)
                self.assertFalse(os.path.exists(os.path.join(self.build_dir, "build.ninja")))
        # Meson's own check: one target per header name.
        shutil.rmtree(self.build_dir, ignore_errors=True)
        out = self.setup_build(self.project({"a.c": "", "a.test.c": ""}), check=False)
        self.assertIn('Tried to create target "a.h"', out)

    def test_what_a_renamed_source_left_goes_and_nothing_of_the_users(self):
        generator = "vorlix_generator = find_program('%s')\n" % os.path.join(
            PREFIX, "bin", "vorlix")
        for route, before in (("in process", ""), ("vorlix_generator", generator)):
            with self.subTest(route):
                shutil.rmtree(self.build_dir, ignore_errors=True)
                shutil.rmtree(os.path.join(self.tmp, "project"), ignore_errors=True)
                sources = {"log.c": "\n#define EXPORT\nEXPORT int log_level;\n",
                           "main.c": '#include "log.h"\nint main(void) { return log_level; }\n'}
                project = self.project(sources, before,
                                       "executable('app', 'main.c', vorlix_sources, vorlix_headers)\n")
                self.setup_build(project)
                self.build()
                # Files of the user's in the build directory, one named like
                # a header that no step made.
                for name in ("notes.txt", "old.h"):
                    eb.write(os.path.join(self.build_dir, name), "mine\n")
                os.rename(os.path.join(project, "log.c"), os.path.join(project, "journal.c"))
                eb.edit(os.path.join(project, "meson.build"), "'log.c'", "'journal.c'")
                out = eb.run(["ninja", "-C", self.build_dir, "-j4"], self.tmp, self.env,
                             check=False)
                self.assertIn("fatal error: log.h: No such file or directory", out)
                left = sorted(n for n in os.listdir(self.build_dir)
                              if not n.startswith((".", "meson-")) and n not in
                              ("build.ninja", "compile_commands.json", "app", "app.p"))
                self.assertEqual(left, sorted(["journal.h", "notes.txt", "old.h"] + (
                    ["journal.c"] if route != "in process" else [])))
                records = os.path.join(self.build_dir, ".vorlixstep")
                self.assertNotIn("log", " ".join(os.listdir(records)))

    def test_a_subdirectory_s_headers_stay_when_the_top_s_list_changes(self):
        # The lines pasted twice: the top directory's clean-up keeps what the
        # records below it (the subdirectory's lines) show.
        project = self.project({"log.c": "\n#define EXPORT\nEXPORT int log_level;\n"},
                               after="top_headers = vorlix_headers\nsubdir('sub')\n")
        eb.write(os.path.join(project, "sub", "util.c"), "\n#define EXPORT\nEXPORT int util;\n")
        eb.write(os.path.join(project, "sub", "meson.build"),
                 "vorlix_sources = ['util.c']\n%s"
                 "library('util', vorlix_sources, vorlix_headers, top_headers)\n" % self.snippet())
        self.setup_build(project)
        self.build()
        util = eb.stamp_of(os.path.join(self.build_dir, "sub", "util.h"))
        os.rename(os.path.join(project, "log.c"), os.path.join(project, "journal.c"))
        eb.edit(os.path.join(project, "meson.build"), "'log.c'", "'journal.c'")
        log = eb.BuildLog(self.build())
        self.assertEqual(log.generated, ["journal.c"], log.text)
        self.assertEqual(eb.stamp_of(os.path.join(self.build_dir, "sub", "util.h")), util)
        self.assertFalse(os.path.exists(os.path.join(self.build_dir, "log.h")))

    def test_adding_a_module_rebuilds_the_umbrella_s_includers_only(self):
        sources = {"ring.c": "\n#define EXPORT\nEXPORT int ring;\n",
                   "stats.c": "\n#define EXPORT\nEXPORT int stats;\n",
                   "main.c": '#include "all.h"\nint main(void) { return ring + stats; }\n',
                   "main_other.c": '#include "ring.h"\nint other;\n'}
        after = ("executable('app', 'main.c', 'main_other.c', vorlix_sources, vorlix_headers)\n")
        project = self.project(sources, "vorlix_umbrella = 'all.h'\n", after)
        self.setup_build(project)
        self.build()
        with open(os.path.join(self.build_dir, "all.h"), "rb") as f:
            self.assertEqual(f.read(), b'#ifndef ALL_H\r\n#define ALL_H\r\n\r\n'
                             b'#include "ring.h"\r\n#include "stats.h"\r\n\r\n#endif\r\n')
        self.assertEqual(eb.BuildLog(self.build()).compiled, [])
        eb.write(os.path.join(project, "alpha.c"), "\n#define EXPORT\nEXPORT int alpha;\n")
        eb.edit(os.path.join(project, "meson.build"), "'ring.c'", "'alpha.c', 'ring.c'")
        log = eb.BuildLog(self.build())
        self.assertEqual(log.compiled, ["alpha", "main"], log.text)
        with open(os.path.join(self.build_dir, "all.h"), "rb") as f:
            self.assertIn(b'\r\n#include "alpha.h"\r\n#include "ring.h"\r\n', f.read())

    def test_a_line_the_leading_comment_swallows_is_named(self):
        project = self.project({"ring.c": "/* ring */\n#ifndef EXPORT\n#include <stddef.h>\n"
                                          "#endif\n#define EXPORT\nEXPORT size_t ring;\n"},
                               after="library('ring', vorlix_sources, vorlix_headers)\n")
        self.setup_build(project)
        out = self.build()
        # The source as Meson names it to the step: from the build directory.
        self.assertRegex(out, r"(?m)^\S*/project/ring\.c:2: warning: .*; put a blank line "
                         r"before it$")
        self.assertTrue(os.path.exists(os.path.join(self.build_dir, "ring.h")))


if __name__ == "__main__":
    PREFIX = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
