"""Compare mode of the Windows programs (under Wine): how the update tool is
started when a name cannot go through cmd.exe or the shell is not cmd.exe,
and which SHELL counts.

A wrapper vorlixsync.cmd (and .bat) stands first on the path: a script found
by the direct start would run through cmd.exe with the names as command
text. Every name of the table tries to run a command that makes PWNED.

Run as: test_windows_update_start.py VORLIX VORLIXSYNC_EXE FAILING_EXE
(VORLIX the wrapper that starts vorlix.exe as a Windows shell would,
VORLIXSYNC_EXE the tool itself, FAILING_EXE a program that exits 125 when
started without its settings).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden"))
from windows_program import windows_path  # noqa: E402

VORLIX = VORLIXSYNC_EXE = FAILING_EXE = None
OLD = 1_000_000_000
SOURCE = b"\n\nEXPORT int f(void);\n"

# Names cmd.exe would read as command text if they reached it unquoted or
# expanded: blanks, & | < > ^ ( ) !, %OS%, %CD%, quotes.
HOSTILE_STEMS = [
    "x&md;PWNED&%",
    "x&md;PWNED&",
    "a b&md PWNED&",
    "x^&md;PWNED",
    "x(&md;PWNED)&",
    "x!OS!&md;PWNED&",
    "%OS%&md;PWNED&",
    "%CD%&md;PWNED&",
    "x'&md;PWNED&'",
    "100%&md;PWNED&%",
    "x%OS%",
    "a %CD% b",
]
# Bytes Windows refuses in file names: the run fails before any tool starts.
REFUSED_STEMS = [
    "x|md PWNED|",
    "x>PWNED",
    "x<PWNED",
    'x"&md;PWNED&"',
]


def wrapper_script():
    return b'@echo off\r\n"' + windows_path(os.fsencode(VORLIXSYNC_EXE)) + b'" %*\r\n'


class WindowsUpdateStart(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="vorlix-windows-")
        self.addCleanup(shutil.rmtree, self.root)
        self.work = self.mkdir("work")
        self.shim = self.mkdir("shim")
        for name in ("vorlixsync.cmd", "vorlixsync.bat"):
            with open(os.path.join(self.shim, name), "wb") as f:
                f.write(wrapper_script())
        self.tool_dir = os.path.dirname(os.path.abspath(VORLIXSYNC_EXE))
        # A program that is not cmd.exe: a shell outside cmd.exe's family,
        # which never sees a name that is not plain (started, it would end
        # the run with the tool not run).
        self.other_shell = os.path.join(self.mkdir("shells"), "pwsh.exe")
        shutil.copy(FAILING_EXE, self.other_shell)

    def mkdir(self, name):
        path = os.path.join(self.root, name)
        os.mkdir(path)
        return path

    def environment(self, path_dirs, shell=None):
        env = {k: v for k, v in os.environ.items() if k not in ("SHELL", "COMSPEC", "ComSpec")}
        # Wine's own PATH ends with WINEPATH; it does not read the Unix PATH.
        env["WINEPATH"] = ";".join(windows_path(os.fsencode(d)).decode() for d in path_dirs)
        env["LC_ALL"] = "C.UTF-8"  # Wine reads names in the Unix locale's code set
        if shell is not None:
            env["SHELL"] = shell
        return env

    def clear(self):
        shutil.rmtree(self.work)
        os.mkdir(self.work)

    def write(self, name, data, old=False):
        path = os.path.join(self.work, name)
        with open(path, "wb") as f:
            f.write(data)
        if old:
            os.utime(path, (OLD, OLD))

    def state(self):
        result = {}
        for name in os.listdir(self.work):
            path = os.path.join(self.work, name)
            if os.path.isdir(path):
                result[name] = "directory"
            else:
                with open(path, "rb") as f:
                    result[name] = (f.read(), os.stat(path).st_mtime)
        return result

    def run_vorlix(self, *args, env):
        return subprocess.run([VORLIX, *args], cwd=self.work, env=env, capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=120)

    def direct_header(self, source, env):
        """The header of a direct-mode run, which starts no tool."""
        self.clear()
        self.write(source, SOURCE)
        r = self.run_vorlix(source, env=env)
        self.assertEqual((r.returncode, r.stderr), (0, b""), source)
        with open(os.path.join(self.work, source[:-2] + ".h"), "rb") as f:
            return f.read()

    def assert_nothing_ran(self, r, where):
        self.assertFalse(any(name.upper() == "PWNED" for name in os.listdir(self.work)),
                         f"a name ran as a command: {where}: {r.stdout!r} {r.stderr!r}")

    def test_hostile_names_never_run_and_reach_the_tool(self):
        env_of = {"SHELL unset": None, "another shell": self.other_shell}
        for stem in HOSTILE_STEMS:
            source, header = stem + ".c", stem + ".h"
            expected = self.direct_header(source, self.environment([self.tool_dir]))
            for shell_case, shell in env_of.items():
                where = f"{stem!r}, {shell_case}"
                with self.subTest(stem=stem, shell=shell_case):
                    self.clear()
                    self.write(source, SOURCE)
                    env = self.environment([self.shim, self.tool_dir], shell)
                    r = self.run_vorlix(source, "-C", env=env)
                    self.assert_nothing_ran(r, where)
                    self.assertEqual((r.stderr, r.returncode), (b"", 0), where)
                    self.assertTrue(r.stdout.endswith(f"{header} created.\r\n".encode()), where)
                    self.assertEqual(sorted(self.state()), sorted([source, header]), where)
                    self.assertEqual(self.state()[header][0], expected, where)

    def test_names_windows_refuses_fail_clearly(self):
        for stem in REFUSED_STEMS:
            for shell in (None, self.other_shell):
                with self.subTest(stem=stem, shell=shell):
                    self.clear()
                    self.write(stem + ".c", SOURCE)
                    self.write("keep.h", b"old\n", old=True)
                    before = self.state()
                    r = self.run_vorlix(stem + ".c", "-C",
                                        env=self.environment([self.shim, self.tool_dir], shell))
                    self.assert_nothing_ran(r, stem)
                    self.assertEqual(r.returncode, 1, stem)
                    self.assertEqual(r.stderr.count(b"\r\n"), 1, stem)
                    self.assertEqual(self.state(), before, stem)

    def test_direct_start_takes_only_a_program_image(self):
        # A name with "%" is never handed to cmd.exe: the tool is started
        # directly, found as vorlixsync.exe, then vorlixsync.com, per directory.
        images = self.mkdir("images")
        shutil.copy(VORLIXSYNC_EXE, os.path.join(images, "vorlixsync.exe"))
        shutil.copy(FAILING_EXE, os.path.join(images, "vorlixsync.com"))
        only_com = self.mkdir("only-com")
        shutil.copy(VORLIXSYNC_EXE, os.path.join(only_com, "vorlixsync.com"))
        cases = {
            "scripts, then the tool": ([self.shim, self.tool_dir], True),
            ".exe before .com": ([self.shim, images], True),
            "a .com": ([self.shim, only_com], True),
            "scripts alone": ([self.shim], False),
        }
        for name, (path_dirs, found) in cases.items():
            with self.subTest(case=name):
                self.clear()
                self.write("5%.c", SOURCE)
                self.write("5%.h", b"old\n", old=True)
                r = self.run_vorlix("5%.c", "-C", env=self.environment(path_dirs))
                if found:
                    self.assertEqual((r.stderr, r.returncode), (b"", 0), name)
                    self.assertTrue(r.stdout.endswith(b"5%.h updated.\r\n"), name)
                    self.assertEqual(sorted(self.state()), ["5%.c", "5%.h"], name)
                    continue
                self.assertTrue(r.stderr.endswith(b': line 0 (END): cannot run update tool '
                                                  b'"vorlixsync"\r\n'), (name, r.stderr))
                self.assertEqual(r.returncode, 1, name)
                state = self.state()
                self.assertEqual(sorted(state), ["5%.c", "5%.h", "5%.h__"], name)
                self.assertEqual(state["5%.h"], (b"old\n", OLD), name)


class InheritedShell(unittest.TestCase):
    """SHELL as an MSYS2 or Git for Windows shell leaves it to a Windows
    program: a path Windows cannot start."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="vorlix-windows-")
        self.addCleanup(shutil.rmtree, self.root)
        self.work = os.path.join(self.root, "work")
        os.mkdir(self.work)
        with open(os.path.join(self.work, "m.c"), "wb") as f:
            f.write(SOURCE)
        self.shells = os.path.join(self.root, "shells")
        os.mkdir(self.shells)

    def run_with_shell(self, shell):
        env = {k: v for k, v in os.environ.items() if k not in ("COMSPEC", "ComSpec")}
        env["SHELL"] = shell
        env["WINEPATH"] = windows_path(
            os.fsencode(os.path.dirname(os.path.abspath(VORLIXSYNC_EXE)))).decode()
        return subprocess.run([VORLIX, "m.c", "-C"], cwd=self.work, env=env,
                              capture_output=True, stdin=subprocess.DEVNULL, timeout=120)

    def test_a_shell_that_names_no_file_is_passed_over(self):
        # Wine reads an existing Unix path as that file, so the machine's own
        # /usr/bin/bash would be found: a path of that form that exists nowhere.
        missing = os.path.join(self.root, "usr", "bin", "bash")
        for shell in (missing, "/usr/bin/no-such-shell", "C:/no/such/shell.exe"):
            with self.subTest(shell=shell):
                for name in os.listdir(self.work):
                    if name != "m.c":
                        os.remove(os.path.join(self.work, name))
                r = self.run_with_shell(shell)
                self.assertEqual((r.stderr, r.returncode), (b"", 0))
                self.assertTrue(r.stdout.endswith(b"m.h__ m.h 0 2\r\nm.h created.\r\n"),
                                r.stdout)
                self.assertEqual(sorted(os.listdir(self.work)), ["m.c", "m.h"])

    def test_a_shell_that_names_a_directory_is_passed_over(self):
        # A directory is no file either: COMSPEC's shell runs the tool, for
        # a directory under SHELL's name and one under its name with ".exe".
        os.mkdir(os.path.join(self.shells, "bash"))
        os.mkdir(os.path.join(self.shells, "sh.exe"))
        for given in ("bash", "sh"):
            with self.subTest(shell=given):
                for name in os.listdir(self.work):
                    if name != "m.c":
                        os.remove(os.path.join(self.work, name))
                shell = windows_path(os.fsencode(os.path.join(self.shells, given))).decode()
                r = self.run_with_shell(shell)
                self.assertEqual((r.stderr, r.returncode), (b"", 0))
                self.assertTrue(r.stdout.endswith(b"m.h__ m.h 0 2\r\nm.h created.\r\n"),
                                r.stdout)
                self.assertEqual(sorted(os.listdir(self.work)), ["m.c", "m.h"])

    def test_a_shell_that_names_a_file_stays_the_shell(self):
        # A stand-in sh.exe that is the update tool: started as the shell, it
        # takes "-c" and the command for its two names and reports as "sh".
        shutil.copy(VORLIXSYNC_EXE, os.path.join(self.shells, "sh.exe"))
        for given in ("sh.exe", "sh"):
            with self.subTest(shell=given):
                shell = windows_path(os.fsencode(os.path.join(self.shells, given))).decode()
                r = self.run_with_shell(shell)
                self.assertEqual(r.returncode, 1)
                self.assertEqual(sorted(os.listdir(self.work)), ["m.c", "m.h__"])
                self.assertNotIn(b"created", r.stdout)
                os.remove(os.path.join(self.work, "m.h__"))
                if given == "sh.exe":
                    self.assertIn(b"\r\nsh: Can't ", r.stdout)


if __name__ == "__main__":
    VORLIX, VORLIXSYNC_EXE, FAILING_EXE = (os.path.abspath(p) for p in sys.argv[1:4])
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
