"""A header step starts no process: with PATH empty and SHELL, COMSPEC and
ComSpec naming nothing, vorlixstep without --vorlix still creates, keeps and
replaces the header (quiet, or "m.h updated."), and shows everything the
generator and the update tool said when it fails. Where strace is installed,
the step's only execve is its own start and it creates no process.

Run as: test_in_process.py VORLIXSTEP [--windows]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

STEP = None
WINDOWS = False
OLD = 1_000_000_000
SOURCE = b"/* m.c */\n\nEXPORT int size;\n"
CHANGED = b"/* m.c */\n\nEXPORT long size;\n"
NOWHERE = "/no/such/program"


class InProcess(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vorlix-in-process-")
        self.addCleanup(shutil.rmtree, self.dir)
        self.env = dict(os.environ, PATH="", SHELL=NOWHERE, COMSPEC=NOWHERE, ComSpec=NOWHERE)
        if WINDOWS:
            # The wrapper starts the emulator by its path; the Windows
            # program's own PATH gets no directory of vorlix's.
            self.env["PATH"] = os.environ.get("PATH", "")
            self.env.pop("WINEPATH", None)

    def write(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (OLD, OLD))

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def step(self, *prefix):
        r = subprocess.run([*prefix, STEP, "--header", "m.h", "m.c"], cwd=self.dir, env=self.env,
                           capture_output=True, stdin=subprocess.DEVNULL, timeout=120)
        return r.returncode, r.stdout.decode(), r.stderr.decode()

    def test_created_kept_and_replaced_with_nothing_to_start(self):
        self.write("m.c", SOURCE)
        self.assertEqual(self.step(), (0, "", ""))
        header = self.read("m.h")
        self.assertTrue(header.startswith(b"#ifndef M_H\r\n#define M_H\r\n\r\n/* m.h */\r\n"))
        self.assertIn(b"\r\nextern int size;\r\n", header)
        os.utime(os.path.join(self.dir, "m.h"), (OLD, OLD))
        self.assertEqual(self.step(), (0, "", ""))
        self.assertEqual(os.stat(os.path.join(self.dir, "m.h")).st_mtime, OLD)
        self.write("m.c", CHANGED)
        self.assertEqual(self.step(), (0, "m.h updated.\n", ""))
        self.assertIn(b"\r\nextern long size;\r\n", self.read("m.h"))
        self.assertEqual(sorted(os.listdir(self.dir)), [".vorlixstep", "m.c", "m.h"])

    def test_a_failure_shows_what_both_cores_said(self):
        self.write("m.c", SOURCE)
        os.mkdir(os.path.join(self.dir, "m.h"))
        status, out, err = self.step()
        self.assertEqual((status, out), (1, ""))
        self.assertEqual(err.splitlines()[1:], [
            "m.c -> m.h",
            "vorlixsync: Can't open m.h",
            'vorlix: line 0 (END): header "m.h" was not updated',
            "vorlixstep: m.c: vorlix exited with status 1"])
        self.assertTrue(err.splitlines()[0].startswith("vorlix "), err)

    def test_no_process_is_started(self):
        if WINDOWS or shutil.which("strace") is None:
            self.skipTest("strace is not installed (or the step is a Windows program)")
        self.write("m.c", SOURCE)
        log = os.path.join(self.dir, "trace")
        strace = shutil.which("strace")
        # The leak check of a sanitizer build cannot run under ptrace.
        self.env["ASAN_OPTIONS"] = "detect_leaks=0"
        status, out, err = self.step(strace, "-f", "-qq", "-o", log, "-e",
                                     "trace=execve,execveat,fork,vfork,clone,clone3")
        self.assertEqual((status, out, err), (0, "", ""))
        with open(log) as f:
            calls = [line.split(None, 1)[1] for line in f if line.strip()]
        os.remove(log)
        self.assertEqual(len(calls), 1, calls)
        self.assertTrue(calls[0].startswith("execve(\"" + STEP + "\""), calls)
        self.assertEqual(sorted(os.listdir(self.dir)), [".vorlixstep", "m.c", "m.h"])


if __name__ == "__main__":
    arguments = sys.argv[1:]
    if "--windows" in arguments:
        arguments.remove("--windows")
        WINDOWS = True
    STEP = os.path.abspath(arguments[0])
    unittest.main(argv=sys.argv[:1] + arguments[1:], verbosity=2)
