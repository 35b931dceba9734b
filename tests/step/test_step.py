"""vorlixstep's header step, run on its own: quiet when the header is up to
date, the one line "x.h updated." when its text changed, every line of the
generator and the update tool and the reason when it fails; the source read
under its name (in process, or through a link the step makes for a
generator run as a program), the stamp, the guard of a check copy; the
user's own files under the source's name are never replaced; the command
lines it refuses.

Run as: test_step.py VORLIXSTEP VORLIX VORLIXSYNC
"""
import os
import unittest

import step_dir as sd


class HeaderStep(sd.StepDir):
    def setUp(self):
        super().setUp()
        # A dotted directory: the guard must come from the file name.
        self.source = self.write("src.v2/ring.c", sd.SOURCE)
        os.mkdir(self.path("headers"))

    def run_step(self, *options, route=(), source="src.v2/ring.c", argument="ring.c", **kwargs):
        return self.step("--dir", "headers", *route, "--source", source, "--header", "ring.h",
                         "--stamp", "headers/ring.h.stamp", "--depfile",
                         "headers/ring.h.stamp.d", *options, "--", argument, **kwargs)

    def routes(self):
        """(name, options, what the step leaves besides its outputs)."""
        return [("in process", [], []), ("generator program", self.external(), ["ring.c"])]

    def test_created_unchanged_updated(self):
        for name, route, extra in self.routes():
            with self.subTest(name):
                self.setUp()
                self.assertEqual(self.run_step(route=route), (0, "", ""))
                self.assertEqual(self.read("headers/ring.h"), sd.RING_H)
                outputs = ["ring.h", "ring.h.stamp", "ring.h.stamp.d"]
                record = [".vorlixstep", ".vorlixstep/ring.h.record"]
                self.assertEqual(self.files("headers"), sorted(record + outputs + extra))
                if extra:
                    self.assertEqual(os.readlink(self.path("headers/ring.c")), self.source)
                header = os.stat(self.path("headers/ring.h"))
                os.utime(self.path("headers/ring.h.stamp"), ns=(sd.OLD, sd.OLD))

                self.assertEqual(self.run_step(route=route), (0, "", ""))
                self.assertEqual(os.stat(self.path("headers/ring.h")).st_mtime_ns,
                                 header.st_mtime_ns)
                self.assertGreater(os.stat(self.path("headers/ring.h.stamp")).st_mtime_ns, sd.OLD)

                self.write("src.v2/ring.c", sd.CHANGED)
                self.assertEqual(self.run_step(route=route), (0, "ring.h updated.\n", ""))
                self.assertEqual(self.read("headers/ring.h"), sd.RING_H_CHANGED)
                self.assertEqual(self.files("headers"), sorted(record + outputs + extra))

    def test_in_process_the_source_is_read_under_its_name_without_a_link(self):
        status, out, err = self.run_step("--line-directives")
        self.assertEqual((status, out, err), (0, "", ""))
        self.assertEqual(self.read("headers/ring.h"),
                         sd.header_text("RING_H", "", '#line 2 "ring.c"', "extern int ring_size ;"))
        self.assertNotIn("ring.c", os.listdir(self.path("headers")))

    def test_a_check_copy_gets_the_guard_given_and_never_says_updated(self):
        # The copy is written from the absolute path, whose dotted directory
        # would give the guard SRC_H.
        def check(*options):
            return self.step("--dir", "headers", "--line-directives", "--check-copy", "--guard",
                             "RING_H", "--header", "ring.h", *options, "--", self.source)
        self.assertEqual(check(), (0, "", ""))
        directive = '#line 2 "%s"' % self.source
        self.assertEqual(self.read("headers/ring.h"),
                         sd.header_text("RING_H", "", directive, "extern int ring_size ;"))
        self.write("src.v2/ring.c", b"\n" + sd.SOURCE)
        self.assertEqual(check(), (0, "", ""))
        self.assertIn(b'#line 3 "', self.read("headers/ring.h"))
        # A generator run as a program writes the guard its argument gives:
        # another one is refused, and the copy is left as it was.
        self.assertEqual(check(*self.external()),
                         (1, "", "vorlixstep: %s: a guard symbol of the step's own cannot be "
                          "given to %s\n" % (self.source, sd.VORLIX)))
        self.assertIn(b'#line 3 "', self.read("headers/ring.h"))

    def test_failures_show_every_line_and_the_reason(self):
        # name, how to break the step, lines stderr holds.
        cases = [
            ("update tool not found", lambda: os.remove(self.path("sync/vorlixsync")),
             ["/bin/sh: 1: vorlixsync: not found",
              'line 0 (END): cannot run update tool "vorlixsync"',
              "vorlixstep: src.v2/ring.c: vorlix exited with status 1"]),
            ("header name taken by a directory", lambda: os.mkdir(self.path("headers/ring.h")),
             ["vorlixsync: Can't open ring.h",
              "vorlixstep: src.v2/ring.c: vorlix exited with status 1"]),
        ]
        for name, breaking, expected in cases:
            with self.subTest(name):
                self.setUp()
                breaking()
                status, out, err = self.run_step(route=self.external())
                self.assertEqual((status, out), (1, ""), err)
                lines = err.splitlines()
                self.assertEqual(lines[:2], [sd.BANNER, "ring.c -> ring.h"], err)
                for text in expected:
                    self.assertTrue(any(text in line for line in lines), (text, err))
                self.assertTrue(lines[-1].startswith("vorlixstep: "), err)
                self.assertFalse(os.path.exists(self.path("headers/ring.h.stamp")))
                self.assertFalse(os.path.exists(self.path("headers/ring.h.stamp.d")))

    def fake_generator(self, name, script):
        path = self.write(name, "#!/bin/sh\n" + script, "w")
        os.chmod(path, 0o755)
        return path

    def test_a_header_left_as_its_temporary_name_is_a_failure(self):
        # A generator that exits 0 without its header taken into place: the
        # step looks at the files, not only at the status.
        fake = self.fake_generator("fake-vorlix", "echo fake vorlix\n: > ring.h__\n")
        status, out, err = self.run_step(route=["--vorlix", fake])
        self.assertEqual((status, out), (1, ""))
        self.assertEqual(err.splitlines(), [
            "fake vorlix",
            "vorlixstep: src.v2/ring.c: vorlixsync did not take ring.h__, so ring.h is not up "
            "to date"])
        self.assertFalse(os.path.exists(self.path("headers/ring.h.stamp")))

    def test_output_beyond_a_pipe_buffer_comes_whole_and_in_order(self):
        # Far more than a pipe holds, on both streams in turn: the step reads
        # while the generator writes, and keeps the order of the lines.
        fake = self.fake_generator(
            "chatty-vorlix", 'i=0\nwhile [ $i -lt 3000 ]; do\n'
            '  echo "out $i: a line of what the generator says"\n'
            '  echo "err $i" >&2\n  i=$((i + 1))\ndone\nexit 3\n')
        status, out, err = self.run_step(route=["--vorlix", fake])
        self.assertEqual((status, out), (1, ""))
        expected = []
        for i in range(3000):
            expected += ["out %d: a line of what the generator says" % i, "err %d" % i]
        expected.append("vorlixstep: src.v2/ring.c: vorlix exited with status 3")
        self.assertEqual(err.splitlines(), expected)

    def test_the_callers_shell_is_not_used(self):
        # A login shell whose start-up would hide vorlixsync, and which says it ran.
        marker = self.path("shell-ran")
        shell = self.fake_generator("login-shell", "touch '%s'\nPATH=/usr/bin:/bin\n"
                                    'exec /bin/sh "$@"\n' % marker)
        env = dict(self.env, SHELL=shell)
        for name, route, _ in self.routes():
            with self.subTest(name):
                self.assertEqual(self.run_step(route=route, env=env), (0, "", ""))
                self.assertFalse(os.path.exists(marker))
                os.remove(self.path("headers/ring.h"))

    def test_the_users_own_absolute_link_is_left_alone(self):
        # A link the user made to another file of the same name, as
        # `ln -s "$PWD/vendor/util.c" util.c` makes it: the step fails and
        # leaves it, and a clean-up leaves it too.
        vendor = self.write("vendor/util.c", b"\nEXPORT int vendor_util;\n")
        self.write("src/util.c", b"\nEXPORT int util;\n")
        link = self.path("headers/util.c")
        os.symlink(vendor, link)
        status, out, err = self.step("--dir", "headers", "--vorlix", sd.VORLIX, "--sync-dir",
                                     self.sync_dir, "--link", "src/util.c", "--header", "util.h",
                                     "--stamp", "headers/util.h.stamp", "util.c")
        self.assertEqual((status, out), (1, ""), err)
        self.assertIn("headers/util.c is a link to %s, not one this step made" % vendor, err)
        self.assertEqual(os.readlink(link), vendor)
        self.assertNotIn("util.h.stamp", os.listdir(self.path("headers")))
        self.assertEqual(self.step("--clean", "headers")[0], 0)
        self.assertEqual(os.readlink(link), vendor)

    def test_names_that_are_not_the_steps_are_refused_and_left(self):
        # name, what stands under the source's name beforehand.
        cases = [
            ("a file of the user's", lambda p: self.write(p, b"mine\n")),
            ("a relative link", lambda p: os.symlink("../src.v2/ring.c", self.path(p))),
            ("a link to another file", lambda p: os.symlink(self.path("x.c"), self.path(p))),
            ("a directory", lambda p: os.mkdir(self.path(p))),
        ]
        for name, make in cases:
            with self.subTest(name):
                self.setUp()
                make("headers/ring.c")
                before = self.files("headers")
                status, out, err = self.run_step(route=self.external())
                self.assertEqual((status, out), (1, ""), err)
                self.assertIn("not one this step made; vorlixstep replaces only what it made",
                              err)
                self.assertEqual(self.files("headers"),
                                 sorted(before + [".vorlixstep", ".vorlixstep/ring.h.record"]))
                self.assertEqual(self.step("--clean", "headers"), (0, "", ""))
                self.assertEqual(self.files("headers"), before)

    def test_a_link_the_step_made_follows_its_source(self):
        self.assertEqual(self.run_step(route=self.external()), (0, "", ""))
        moved = self.write("moved/ring.c", sd.CHANGED)
        self.assertEqual(self.run_step(route=self.external(), source="moved/ring.c"),
                         (0, "ring.h updated.\n", ""))
        self.assertEqual(os.readlink(self.path("headers/ring.c")), moved)

    def test_a_link_that_leads_to_the_source_already_is_used_but_not_taken(self):
        # Made by someone else (or by the step before it kept a record).
        os.symlink(self.source, self.path("headers/ring.c"))
        self.assertEqual(self.run_step(route=self.external()), (0, "", ""))
        self.assertEqual(self.step("--clean", "headers"), (0, "", ""))
        self.assertEqual(self.files("headers"), ["ring.c"])

    def test_the_source_itself_in_the_header_directory_is_used(self):
        source = self.write("headers/ring.c", sd.SOURCE)
        status, out, err = self.step("--dir", "headers", *self.external(), "--source", source,
                                     "--header", "ring.h", "ring.c")
        self.assertEqual((status, out, err), (0, "", ""))
        self.assertEqual(self.step("--clean", "headers"), (0, "", ""))
        self.assertEqual(self.files("headers"), ["ring.c"])

    def test_lines_the_leading_comment_copy_takes_are_named(self):
        self.write("src.v2/ring.c", b"EXPORT int ring_size;\nint body(void) { return 1; }\n")
        status, out, err = self.run_step()
        warning = "src.v2/ring.c:1: %s: the first line is skipped; put a blank line before it\n"
        self.assertEqual((status, out, err), (0, "", warning % "warning"))
        self.assertTrue(os.path.exists(self.path("headers/ring.h")))
        os.remove(self.path("headers/ring.h.stamp"))
        status, out, err = self.run_step("--check-copy")
        self.assertEqual((status, out), (1, ""))
        self.assertTrue(err.startswith(warning % "error"), err)
        self.assertEqual(err.count("\n"), 2, err)
        self.assertTrue(err.splitlines()[-1].startswith("vorlixstep: src.v2/ring.c: "), err)
        self.assertFalse(os.path.exists(self.path("headers/ring.h.stamp")))

    def test_command_lines_it_cannot_use(self):
        step = ["--header", "ring.h"]
        cases = [
            ([], "no source argument"),
            (["ring.c"], "--header is missing"),
            (step + ["--depfile", "d", "ring.c"], "--depfile needs --stamp"),
            (["--header", "x/ring.h", "ring.c"], "--header names a file in the directory"),
            (["--header", ".vorlixstep", "ring.c"], "--header cannot be .vorlixstep"),
            (step + ["--dir"], "--dir needs a value"),
            (step + ["--quiet", "ring.c"], "unknown option --quiet"),
            (step + ["a.c", "b.c"], "more than one source argument: a.c and b.c"),
            (step + ["--dir", "a", "--dir", "b", "ring.c"], "--dir is given twice"),
            (step + ["--link", "a", "--source", "b", "ring.c"], "--source and --link are one"),
            (step + ["--sync-dir", "s", "ring.c"], "--sync-dir needs --vorlix"),
            (step + ["--guard", "1X", "ring.c"], "--guard needs a C identifier, not 1X"),
            (step + ["--vorlix", "v", "--source", "s/ring.c", "s/ring.c"],
             "with --vorlix and --source the source argument names the link"),
            (["--header", "util.h", "ring.c"], "--header util.h is not the header of ring.c, "
                                               "ring.h"),
            (["--header", "x:ring.h", "--", "x:ring.c"], "--header x:ring.h is not the header "
                                                         "of x:ring.c, ring.h"),
            (["--header", "ring", "ring"], 'ring: the file name holds no "."'),
            (["--header", "r=g.h", "r=g.c"], 'r=g.c: the file name holds "="'),
            (["--header", "-r.h", "--", "-r.c"], '-r.c: the file name begins with "-"'),
            (["--umbrella", "--names"], "--umbrella and --names cannot be given together"),
            (["--names", "--header", "x.h"], "--header is not an option of --names"),
            (["--clean", "--stamp", "s", "d"], "--stamp is not an option of --clean"),
            (["--list"], "no directory for --list"),
            (["--clean", "--keep"], "--keep needs a value"),
            (["--umbrella", "--header", "all.h", "--vorlix", "v"],
             "--vorlix is not an option of --umbrella"),
            (["--umbrella", "--header", "all", "a.h"], "--header all gives no guard symbol"),
            (["--umbrella", "--header", "all.h", "a.h", "all.h"],
             "the umbrella all.h cannot include itself"),
            (["--umbrella", "--header", "all.h", 'a".h'], 'cannot include "a".h" by name'),
        ]
        for arguments, reason in cases:
            with self.subTest(reason):
                status, out, err = self.step(*arguments)
                self.assertEqual((status, out), (2, ""), err)
                self.assertTrue(err.startswith("vorlixstep: " + reason), err)
                self.assertIn("usage: vorlixstep", err)
        self.assertEqual(os.listdir(self.path("headers")), [])

    def test_the_names_of_absolute_paths_for_line_directives(self):
        os.makedirs(self.path("plain", "x=y"))
        os.makedirs(self.path("a.b"))
        inside = os.path.join(self.tmp, "plain")
        cases = [
            (os.path.join(inside, "ring.c"), "ok\tring.h\tRING_H"),
            ("ring.c", "ok\tring.h\tRING_H"),  # made absolute from the current directory
            ("sub/../ring.c", "ok\tring.h\tRING_H"),
            (os.path.join(inside, "x:ring.c"),
             'refused\tthe file name begins with a drive letter and ":", which vorlix reads '
             "differently in an absolute path"),
            (os.path.join(inside, "x=y", "ring.c"),
             "refused\ta directory of the absolute path holds \"=\", '\"', a tab or a line end"),
            (os.path.join(self.tmp, "a.b", "ring.c"),
             'refused\ta directory of the absolute path holds ".", which vorlix would take the '
             "guard symbol from"),
            (os.path.join(inside, "./ring.c"),
             'refused\ta directory of the absolute path holds ".", which vorlix would take the '
             "guard symbol from"),
            (os.path.join(inside, "ring"), 'refused\tthe file name holds no ".", so vorlix gives '
                                           "it no header of its own"),
        ]
        status, out, err = self.step("--names", "--line-directives", "--",
                                     *[c[0] for c in cases], cwd=inside)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out.splitlines(), [c[1] for c in cases])


if __name__ == "__main__":
    sd.main()
