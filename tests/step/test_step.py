"""vorlixstep, the header step of the build integrations, run on its own:
quiet when the header is up to date, the one line "x.h updated." when its
text changed, every line of vorlix and vorlixsync and the reason when it
fails; the link, the stamp and the depfile; SHELL=/bin/sh whatever the
caller's shell.

Run as: test_step.py VORLIXSTEP VORLIX VORLIXSYNC
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import search_path  # noqa: E402

STEP = VORLIX = VORLIXSYNC = None
SOURCE = b"\nEXPORT int ring_size = 8;\nint body(void) { return 1; }\n"
CHANGED = b"\nEXPORT long ring_size = 8;\nint body(void) { return 1; }\n"
BANNER = "vorlix 1.0 - header generator"


class Step(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlix-step-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.src = os.path.join(self.tmp, "src.v2")
        self.headers = os.path.join(self.tmp, "headers")
        os.mkdir(self.src)
        os.mkdir(self.headers)
        self.write("src.v2/ring.c", SOURCE)
        self.sync_dir = os.path.join(self.tmp, "sync")
        os.mkdir(self.sync_dir)
        os.symlink(VORLIXSYNC, os.path.join(self.sync_dir, "vorlixsync"))
        # Neither vorlix nor vorlixsync on the outside PATH.
        self.env = dict(os.environ, PATH=search_path.host_path())

    def write(self, name, data):
        with open(os.path.join(self.tmp, name), "wb") as f:
            f.write(data)

    def step(self, *options, env=None):
        """Runs vorlixstep from the temporary directory with relative paths."""
        command = [STEP, "--dir", "headers", "--vorlix", VORLIX, "--sync-dir", "sync",
                   "--link", "src.v2/ring.c", "--header", "ring.h", "--stamp",
                   "headers/ring.h.stamp", "--depfile", "headers/ring.h.stamp.d"]
        r = subprocess.run(command + list(options) + ["ring.c"], cwd=self.tmp,
                           env=env or self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=120)  # a step that stops reading its pipe hangs
        return r.returncode, r.stdout.decode(), r.stderr.decode()

    def path(self, name):
        return os.path.join(self.headers, name)

    def test_created_unchanged_updated(self):
        self.assertEqual(self.step(), (0, "", ""))
        self.assertEqual(sorted(os.listdir(self.headers)),
                         ["ring.c", "ring.h", "ring.h.stamp", "ring.h.stamp.d"])
        self.assertEqual(os.readlink(self.path("ring.c")), os.path.join(self.src, "ring.c"))
        with open(self.path("ring.h"), "rb") as f:
            self.assertIn(b"#ifndef RING_H\r\n", f.read())
        with open(self.path("ring.h.stamp.d")) as f:
            self.assertEqual(f.read(), "headers/ring.h.stamp: headers/ring.h\n")
        header = os.stat(self.path("ring.h"))
        os.utime(self.path("ring.h.stamp"), ns=(1, 1))

        self.assertEqual(self.step(), (0, "", ""))
        self.assertEqual(os.stat(self.path("ring.h")).st_mtime_ns, header.st_mtime_ns)
        self.assertGreater(os.stat(self.path("ring.h.stamp")).st_mtime_ns, 1)

        self.write("src.v2/ring.c", CHANGED)
        self.assertEqual(self.step(), (0, "ring.h updated.\n", ""))
        with open(self.path("ring.h"), "rb") as f:
            self.assertIn(b"extern long ring_size ;", f.read())
        self.assertEqual(sorted(os.listdir(self.headers)),
                         ["ring.c", "ring.h", "ring.h.stamp", "ring.h.stamp.d"])

    def test_line_directives_and_paths_that_need_escapes(self):
        os.rename(self.headers, os.path.join(self.tmp, "my headers#1"))
        r = subprocess.run([STEP, "--dir", "my headers#1", "--vorlix", VORLIX, "--sync-dir",
                            self.sync_dir, "--link", os.path.join(self.src, "ring.c"),
                            "--line-directives", "--header", "ring.h", "--stamp",
                            "my headers#1/s", "--depfile", "my headers#1/s.d", "ring.c"],
                           cwd=self.tmp, env=self.env, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE)
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"", b""))
        directory = os.path.join(self.tmp, "my headers#1")
        with open(os.path.join(directory, "s.d")) as f:
            self.assertEqual(f.read(), "my\\ headers\\#1/s: my\\ headers\\#1/ring.h\n")
        with open(os.path.join(directory, "ring.h"), "rb") as f:
            self.assertIn(b'#line 2 "ring.c"\r\n', f.read())

    def test_failures_show_every_line_and_the_reason(self):
        # name, how to break the step, what stderr ends with.
        cases = [
            ("vorlixsync not found", lambda: os.remove(os.path.join(self.sync_dir, "vorlixsync")),
             ["/bin/sh: 1: vorlixsync: not found",
              'line 0 (END): cannot run update tool "vorlixsync"',
              "vorlixstep: headers/ring.c: vorlix exited with status 1"]),
            ("header name taken by a directory", lambda: os.mkdir(self.path("ring.h")),
             ["vorlixsync: Can't open ring.h",
              "vorlixstep: headers/ring.c: vorlix exited with status 1"]),
        ]
        for name, breaking, tail in cases:
            with self.subTest(name):
                self.setUp()
                breaking()
                status, out, err = self.step()
                self.assertEqual((status, out), (1, ""), err)
                lines = err.splitlines()
                self.assertEqual(lines[:2], [BANNER, "ring.c -> ring.h"], err)
                for text in tail:
                    self.assertTrue(any(text in line for line in lines), (text, err))
                self.assertTrue(lines[-1].startswith("vorlixstep: "), err)
                self.assertFalse(os.path.exists(self.path("ring.h.stamp")))
                self.assertFalse(os.path.exists(self.path("ring.h.stamp.d")))

    def test_a_header_left_as_its_temporary_name_is_a_failure(self):
        # A generator that exits 0 without its header taken into place: the
        # step looks at the files, not only at the status.
        fake = os.path.join(self.tmp, "fake-vorlix")
        with open(fake, "w") as f:
            f.write("#!/bin/sh\necho fake vorlix\n: > ring.h__\n")
        os.chmod(fake, 0o755)
        status, out, err = self.step("--vorlix", fake)
        self.assertEqual((status, out), (1, ""))
        self.assertEqual(err.splitlines(), [
            "fake vorlix",
            "vorlixstep: headers/ring.c: vorlixsync did not take ring.h__, so ring.h is not "
            "up to date"])
        self.assertFalse(os.path.exists(self.path("ring.h.stamp")))

    def test_output_beyond_a_pipe_buffer_comes_whole_and_in_order(self):
        # Far more than a pipe holds, on both streams in turn: the step reads
        # while the generator writes, and keeps the order of the lines.
        fake = os.path.join(self.tmp, "chatty-vorlix")
        with open(fake, "w") as f:
            f.write('#!/bin/sh\ni=0\nwhile [ $i -lt 3000 ]; do\n'
                    '  echo "out $i: a line of what the generator says"\n'
                    '  echo "err $i" >&2\n  i=$((i + 1))\ndone\nexit 3\n')
        os.chmod(fake, 0o755)
        status, out, err = self.step("--vorlix", fake)
        self.assertEqual((status, out), (1, ""))
        expected = []
        for i in range(3000):
            expected += ["out %d: a line of what the generator says" % i, "err %d" % i]
        expected.append("vorlixstep: headers/ring.c: vorlix exited with status 3")
        self.assertEqual(err.splitlines(), expected)
        self.assertFalse(os.path.exists(self.path("ring.h.stamp")))

    def test_the_callers_shell_is_not_used(self):
        # A login shell whose start-up would hide vorlixsync, and which says it ran.
        marker = os.path.join(self.tmp, "shell-ran")
        no_tool = search_path.link_dir(os.path.join(self.tmp, "login-path"), {})
        shell = os.path.join(self.tmp, "login-shell")
        with open(shell, "w") as f:
            f.write("#!/bin/sh\ntouch '%s'\nPATH='%s'\nexec /bin/sh \"$@\"\n"
                    % (marker, no_tool))
        os.chmod(shell, 0o755)
        self.assertEqual(self.step(env=dict(self.env, SHELL=shell)), (0, "", ""))
        self.assertFalse(os.path.exists(marker))
        self.assertTrue(os.path.exists(self.path("ring.h")))

    def test_links_it_did_not_make_are_refused(self):
        # name, what stands under the link's name, replaced.
        other = os.path.join(self.tmp, "elsewhere", "ring.c")
        cases = [
            ("a file of the user's", lambda p: open(p, "w").close(), False),
            ("a relative link", lambda p: os.symlink("../src.v2/ring.c", p), False),
            ("a link to another name", lambda p: os.symlink(os.path.join(self.tmp, "x.c"), p),
             False),
            ("a link made for a moved source", lambda p: os.symlink(other, p), True),
        ]
        for name, make, replaced in cases:
            with self.subTest(name):
                self.setUp()
                link = self.path("ring.c")
                make(link)
                before = os.readlink(link) if os.path.islink(link) else None
                status, out, err = self.step()
                if replaced:
                    self.assertEqual((status, out, err), (0, "", ""))
                    self.assertEqual(os.readlink(link), os.path.join(self.src, "ring.c"))
                else:
                    self.assertEqual((status, out), (1, ""))
                    self.assertIn("vorlixstep replaces only the links it makes", err)
                    self.assertEqual(os.readlink(link) if before else None, before)
                    self.assertEqual(sorted(os.listdir(self.headers)), ["ring.c"])

    def test_command_lines_it_cannot_use(self):
        cases = [
            ([], "no source argument"),
            (["ring.c"], "--header is missing"),
            (["--header", "ring.h", "--depfile", "d", "ring.c"], "--depfile needs --stamp"),
            (["--header", "x/ring.h", "ring.c"], "--header names a file in the directory"),
            (["--header", "ring.h", "--dir"], "--dir needs a value"),
            (["--header", "ring.h", "--quiet", "ring.c"], "unknown option --quiet"),
            (["--header", "ring.h", "a.c", "b.c"], "more than one source argument"),
        ]
        for arguments, reason in cases:
            with self.subTest(reason):
                r = subprocess.run([STEP] + arguments, cwd=self.tmp, env=self.env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                err = r.stderr.decode()
                self.assertEqual((r.returncode, r.stdout), (2, b""), err)
                self.assertTrue(err.startswith("vorlixstep: " + reason), err)
                self.assertIn("usage: vorlixstep", err)


if __name__ == "__main__":
    STEP, VORLIX, VORLIXSYNC = (os.path.abspath(p) for p in sys.argv[1:4])
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
