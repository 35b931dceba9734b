#!/usr/bin/env python3
"""End-to-end tests of vorlixsync: the built program runs in a temporary
directory; stdout, stderr, exit status and every file left (contents, inode,
modification time) are checked.

Usage: test_vorlixsync.py PATH_TO_VORLIXSYNC [unittest arguments]
"""
import errno
import os
import pty
import random
import select
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import time
import tty
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import block_sizes  # noqa: E402

PROGRAM = None  # set from the command line

BLOCK = block_sizes.COMPARE_BLOCK  # boundaries are tested around it

USAGE = (b"Usage: vorlixsync file1 file2   compares file1 and file2\r\n"
         b"       If the files are identical, file2 is erased.\r\n"
         b"       If the files are different, file2 replaces file1.\r\n"
         b"       If file1 does not exist, file2 is renamed to file1.\r\n")
NO_CHANGE = b"No change.\r\n"
UPDATED = b"a updated.\r\n"


def data(size, seed=1):
    """Deterministic bytes without CR and 26, so tests place those themselves."""
    rng = random.Random(seed)
    allowed = bytes(b for b in range(256) if b not in (13, 26))
    return bytes(rng.choice(allowed) for _ in range(size))


X = data(3 * BLOCK + 100)
LINES_CRLF = b"".join(b"line %d of the header\r\n" % i for i in range(5000))
LINES_LF = LINES_CRLF.replace(b"\r\n", b"\n")


class Dir:
    pass


class Socket:
    pass


class HardLink:
    def __init__(self, target):
        self.target = target


class SymLink:
    def __init__(self, target):
        self.target = target


class Scene:
    """A temporary directory with files of known contents and old,
    distinct modification times."""

    def __init__(self, test, files, directory=None):
        self.dir = directory or tempfile.mkdtemp(prefix="vorlixsync_")
        if directory is None:
            test.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        self.sockets = []
        test.addCleanup(self._close_sockets)
        for name, content in files.items():
            path = self.path(name)
            if isinstance(content, Dir):
                os.mkdir(path)
            elif isinstance(content, Socket):
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                s.bind(path)
                self.sockets.append(s)
            elif isinstance(content, HardLink):
                os.link(self.path(content.target), path)
            elif isinstance(content, SymLink):
                os.symlink(content.target, path)
            else:
                with open(path, "wb") as f:
                    f.write(content)
        for i, name in enumerate(files):
            if not isinstance(files[name], HardLink):
                t = (1_000_000_000 + 1000 * i) * 10**9
                os.utime(self.path(name), ns=(t, t), follow_symlinks=False)
        self.before = {name: self.record(name) for name in files}

    def _close_sockets(self):
        for s in self.sockets:
            s.close()

    def path(self, name):
        return os.path.join(self.dir, name)

    def record(self, name):
        info = os.lstat(self.path(name))
        content = None
        if stat.S_ISREG(info.st_mode):
            with open(self.path(name), "rb") as f:
                content = f.read()
        return (stat.S_IFMT(info.st_mode), info.st_ino, info.st_mtime_ns, content)

    def run(self, args, **kwargs):
        kwargs.setdefault("stdout", subprocess.PIPE)
        kwargs.setdefault("stderr", subprocess.PIPE)
        return subprocess.run([PROGRAM] + args, cwd=self.dir, timeout=60, **kwargs)

    def assert_left(self, test, left):
        """left maps each name that must remain to the name it had before:
        same type, inode, modification time and contents."""
        test.assertEqual(sorted(os.listdir(self.dir)), sorted(left))
        for name, origin in left.items():
            test.assertEqual(self.record(name), self.before[origin], name)


def unchanged(files):
    return {name: name for name in files}


def identical(first, second):
    return ({"a": first, "b": second}, ["a", "b"], NO_CHANGE, 1, {"a": "a"})


def different(first, second):
    return ({"a": first, "b": second}, ["a", "b"], UPDATED, 0, {"a": "b"})


TWO = {"a": b"one\n", "b": b"two\n"}

# (case, files before, arguments, stdout, exit status, files left)
CASES = [
    ("usage without arguments", TWO, [], USAGE, 1, unchanged(TWO)),
    ("usage with one argument", TWO, ["a"], USAGE, 1, unchanged(TWO)),
    ("usage with three arguments", TWO, ["a", "b", "b"], USAGE, 1, unchanged(TWO)),
    ("created", {"b": b"text\r\n"}, ["a", "b"], b"b a 0 2\r\na created.\r\n", 0, {"a": "b"}),
    ("created under a name with a blank", {"b": b"x"}, ["a b", "b"],
     b"b a b 0 2\r\na b created.\r\n", 0, {"a b": "b"}),
    ("a line end in a name is written as CR LF", {"b\nc": b"x"}, ["a\nz", "b\nc"],
     b"b\r\nc a\r\nz 0 2\r\na\r\nz created.\r\n", 0, {"a\nz": "b\nc"}),
    ("both missing", {}, ["a", "b"], b"b a -1 2\r\nvorlixsync: Can't rename b to a\r\n", 1, {}),
    ("file1 in a missing directory", {"b": b"x"}, ["no/a", "b"],
     b"b no/a -1 2\r\nvorlixsync: Can't rename b to no/a\r\n", 1, {"b": "b"}),
    ("a directory into itself: the rename's own error", {"d": Dir()}, ["d/sub", "d"],
     b"d d/sub -1 22\r\nvorlixsync: Can't rename d to d/sub\r\n", 1, {"d": "d"}),
    ("a dangling link is absent but holds the name", {"a": SymLink("gone"), "b": b"x"},
     ["a", "b"], b"b a -1 17\r\nvorlixsync: Can't rename b to a\r\n", 1, {"a": "a", "b": "b"}),
    ("identical: empty", *identical(b"", b"")),
    ("identical: 512 bytes", *identical(X[:512], X[:512])),
    ("identical: 1024 bytes", *identical(X[:1024], X[:1024])),
    ("identical: one block", *identical(X[:BLOCK], X[:BLOCK])),
    ("identical: two blocks", *identical(X[:2 * BLOCK], X[:2 * BLOCK])),
    ("identical: several blocks and a rest", *identical(X, X)),
    ("identical: CR LF and LF", *identical(LINES_CRLF, LINES_LF)),
    ("identical: LF and CR LF", *identical(LINES_LF, LINES_CRLF)),
    ("identical: lone CRs vanish", *identical(b"a\rb\r\r\n\r", b"ab\n")),
    ("identical: trailing CRs", *identical(X, X + b"\r\r\r")),
    ("identical: a CR shifts every block", *identical(b"\r" + X, X)),
    ("identical: a CR ends the first block", *identical(X[:BLOCK - 1] + b"\r" + X[BLOCK - 1:], X)),
    ("identical: a CR begins the second block", *identical(X[:BLOCK] + b"\r" + X[BLOCK:], X)),
    ("identical: byte 26 ends the text", *identical(b"abc\x1adef", b"abc")),
    ("identical: nothing after 26 counts", *identical(b"abc", b"abc\x1a\x1a\r\nmore")),
    ("identical: common 26, different after it", *identical(b"abc\x1aXYZ", b"abc\x1aQ")),
    ("identical: 26 after CRs on one side", *identical(b"ab\r\r\x1ax", b"ab\x1ay")),
    ("identical: 26 ends the first block", *identical(
        X[:BLOCK - 1] + b"\x1a" + X[:700], X[:BLOCK - 1] + b"\x1a" + X[5:BLOCK])),
    ("identical: 26 begins the second block", *identical(
        X[:BLOCK] + b"\x1a" + b"tail one", X[:BLOCK] + b"\x1a" + X[:BLOCK + 3])),
    ("identical: common 26 in the third block", *identical(
        X[:2 * BLOCK + 5] + b"\x1a" + b"1", X[:2 * BLOCK + 5] + b"\x1a" + b"22")),
    ("identical: 26 at the boundary on one side only", *identical(
        X[:BLOCK] + b"\x1a" + X[:9], X[:BLOCK])),
    ("different: 512 then more", *different(X[:512], X[:512] + b"more")),
    ("different: one block then more", *different(X[:BLOCK], X[:BLOCK] + b"!")),
    ("different: empty and a line end", *different(b"", b"\n")),
    ("different: last byte of the first block", *different(
        X[:BLOCK - 1] + b"!" + X[BLOCK:], X)),
    ("different: first byte of the second block", *different(
        X, X[:BLOCK] + b"!" + X[BLOCK + 1:])),
    ("different: last byte of the file", *different(X, X[:-1] + b"!")),
    ("different: an earlier 26 shortens the text", *different(
        X, X[:1000] + b"\x1a" + X[1001:])),
    ("different: CR shift and a change at the end", *different(b"\r" + X, X[:-1] + b"!")),
    ("different: an extra line end", *different(b"a\n", b"a\r\n\n")),
    ("open failure: file2 missing", {"a": b"x"}, ["a", "b"],
     b"vorlixsync: Can't open b\r\n", 1, {"a": "a"}),
    ("open failure: directory as file1", {"a": Dir(), "b": b"x"}, ["a", "b"],
     b"vorlixsync: Can't open a\r\n", 1, {"a": "a", "b": "b"}),
    ("open failure: directory as file2", {"a": b"x", "b": Dir()}, ["a", "b"],
     b"vorlixsync: Can't open b\r\n", 1, {"a": "a", "b": "b"}),
    ("open failure: socket as file1", {"a": Socket(), "b": b"x"}, ["a", "b"],
     b"vorlixsync: Can't open a\r\n", 1, {"a": "a", "b": "b"}),
    ("open failure: socket as file2", {"a": b"x", "b": Socket()}, ["a", "b"],
     b"vorlixsync: Can't open b\r\n", 1, {"a": "a", "b": "b"}),
    ("read failure: file1", {"b": b"x"}, ["/proc/self/mem", "b"],
     b"vorlixsync: Can't read /proc/self/mem\r\n", 1, {"b": "b"}),
    ("read failure: file2", {"a": b"x"}, ["a", "/proc/self/mem"],
     b"vorlixsync: Can't read /proc/self/mem\r\n", 1, {"a": "a"}),
    ("same file: one name twice", {"a": X}, ["a", "a"], NO_CHANGE, 1, {"a": "a"}),
    ("same file: a and ./a", {"a": X}, ["a", "./a"], NO_CHANGE, 1, {"a": "a"}),
    ("same file: two hard links", {"a": X, "b": HardLink("a")}, ["a", "b"], NO_CHANGE, 1,
     {"a": "a", "b": "b"}),
    ("same file: a symbolic link to file1", {"a": X, "b": SymLink("a")}, ["a", "b"],
     NO_CHANGE, 1, {"a": "a", "b": "b"}),
    ("same file: one absent name twice", {}, ["a", "a"],
     b"a a -1 2\r\nvorlixsync: Can't rename a to a\r\n", 1, {}),
]


class Outcomes(unittest.TestCase):
    def test_cases(self):
        for case, files, args, stdout, status, left in CASES:
            with self.subTest(case):
                scene = Scene(self, files)
                result = scene.run(args)
                self.assertEqual(result.stdout, stdout)
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, status)
                scene.assert_left(self, left)


class FailedRenames(unittest.TestCase):
    """A replace or rename that the system refuses leaves both files as
    they were and is reported with status 1."""

    def check(self, scene, args, stdout, status, left, prefix=()):
        result = subprocess.run(list(prefix) + [PROGRAM] + args, cwd=scene.dir,
                                capture_output=True, timeout=60)
        self.assertEqual(result.stdout, stdout)
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.returncode, status)
        scene.assert_left(self, left)

    def test_file2_on_another_file_system(self):
        if not os.path.isdir("/dev/shm"):
            self.skipTest("no /dev/shm")
        other = tempfile.mkdtemp(prefix="vorlixsync_", dir="/dev/shm")
        self.addCleanup(shutil.rmtree, other, ignore_errors=True)
        for exists in (True, False):
            with self.subTest(file1_exists=exists):
                scene = Scene(self, {"a": b"old\n"} if exists else {})
                if os.stat(other).st_dev == os.stat(scene.dir).st_dev:
                    self.skipTest("/dev/shm is on the test directory's file system")
                candidate = os.path.join(other, "b")
                with open(candidate, "wb") as f:
                    f.write(b"new\n")
                if exists:
                    expected = b"vorlixsync: Can't replace a\r\n"
                else:
                    expected = b"%s a -1 %d\r\nvorlixsync: Can't rename %s to a\r\n" % (
                        candidate.encode(), errno.EXDEV, candidate.encode())
                self.check(scene, ["a", candidate], expected, 1, unchanged(scene.before))
                with open(candidate, "rb") as f:
                    self.assertEqual(f.read(), b"new\n")
                os.remove(candidate)

    def test_directory_without_write_access(self):
        if os.geteuid() == 0:
            if shutil.which("setpriv") is None:
                self.skipTest("running as root and setpriv is missing")
            prefix = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
            directory_mode = 0o755  # root's directory: readable, not writable
        else:
            prefix = []
            directory_mode = 0o555
        # A copy the unprivileged user can run wherever the build lies.
        bin_dir = tempfile.mkdtemp(prefix="vorlixsync_bin_")
        self.addCleanup(shutil.rmtree, bin_dir, ignore_errors=True)
        os.chmod(bin_dir, 0o755)
        program = os.path.join(bin_dir, "vorlixsync")
        shutil.copy(PROGRAM, program)
        rows = [
            ("replace refused", {"a": b"old\n", "b": b"new\n"},
             b"vorlixsync: Can't replace a\r\n"),
            ("rename refused", {"b": b"new\n"},
             b"b a -1 %d\r\nvorlixsync: Can't rename b to a\r\n" % errno.EACCES),
            ("delete of the candidate refused", {"a": b"same\r\n", "b": b"same\n"}, NO_CHANGE),
        ]
        for case, files, expected in rows:
            with self.subTest(case):
                scene = Scene(self, files)
                for name in files:
                    os.chmod(scene.path(name), 0o644)
                os.chmod(scene.dir, directory_mode)
                self.addCleanup(os.chmod, scene.dir, 0o700)
                result = subprocess.run(prefix + [program, "a", "b"], cwd=scene.dir,
                                        capture_output=True, timeout=60)
                self.assertEqual(result.stdout, expected)
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 1)
                scene.assert_left(self, unchanged(files))


class ConcurrentReader(unittest.TestCase):
    def test_file1_never_missing_during_replaces(self):
        scene = Scene(self, {"a": b"start\n"})
        path = scene.path("a")
        stop = threading.Event()
        missing = []

        def keep_opening():
            while not stop.is_set():
                try:
                    with open(path, "rb") as f:
                        f.read(1)
                except FileNotFoundError:
                    missing.append(1)

        reader = threading.Thread(target=keep_opening)
        reader.start()
        deadline = time.monotonic() + 60
        replaces = 0
        try:
            for i in range(300):
                content = b"version %d\n" % i
                with open(scene.path("b"), "wb") as f:
                    f.write(content)
                result = scene.run(["a", "b"])
                self.assertEqual((result.stdout, result.returncode), (UPDATED, 0))
                replaces += 1
                if time.monotonic() > deadline:
                    break
        finally:
            stop.set()
            reader.join(timeout=10)
        self.assertGreaterEqual(replaces, 50)
        self.assertEqual(missing, [])
        self.assertEqual(os.listdir(scene.dir), ["a"])
        with open(path, "rb") as f:
            self.assertEqual(f.read(), content)


class UnwritableMessages(unittest.TestCase):
    """The file work and the exit status do not depend on the messages."""

    def test_file_outcome_stands(self):
        def full_device(run):
            with open("/dev/full", "wb") as out:
                return run(stdout=out)

        def closed_pipe(run):
            read_end, write_end = os.pipe()
            os.close(read_end)
            try:
                return run(stdout=write_end)
            finally:
                os.close(write_end)

        def closed_stream(run):
            return run(stdout=None, preexec_fn=lambda: os.close(1))

        outcomes = [
            ("replaced", {"a": b"old\n", "b": b"new\n"}, 0, {"a": "b"}),
            ("created", {"b": b"new\n"}, 0, {"a": "b"}),
            ("kept", {"a": b"same\n", "b": b"same\r\n"}, 1, {"a": "a"}),
        ]
        for target in (full_device, closed_pipe, closed_stream):
            for case, files, status, left in outcomes:
                with self.subTest(target=target.__name__, outcome=case):
                    scene = Scene(self, files)
                    result = target(lambda **kw: scene.run(["a", "b"], **kw))
                    self.assertEqual(result.stderr, b"")
                    self.assertEqual(result.returncode, status)
                    scene.assert_left(self, left)


class Console(unittest.TestCase):
    def test_lines_reach_a_terminal_unchanged(self):
        scene = Scene(self, {"b": b"x"})
        try:
            master, slave = pty.openpty()
        except OSError as error:
            self.skipTest("no terminal available: %s" % error)
        tty.setraw(slave)  # no line-end translation by the terminal
        try:
            result = scene.run(["a", "b"], stdout=slave)
        finally:
            os.close(slave)
        shown = b""
        while select.select([master], [], [], 5)[0]:
            try:
                chunk = os.read(master, 4096)
            except OSError:  # the terminal closed
                break
            if not chunk:
                break
            shown += chunk
        os.close(master)
        self.assertEqual(shown, b"b a 0 2\r\na created.\r\n")
        self.assertEqual(result.returncode, 0)


class ProgramName(unittest.TestCase):
    """Messages name the running program file without directory and
    extension, whatever it was invoked as."""

    def test_name_in_usage(self):
        base = tempfile.mkdtemp(prefix="vorlixsync_name_")
        self.addCleanup(shutil.rmtree, base, ignore_errors=True)
        rows = [
            ("vorlixsync.exe", b"vorlixsync"),
            ("tool", b"tool"),
            ("my.sync.tool", b"my.sync"),
            ("d.x/tool", b"tool"),
        ]
        for file_name, shown in rows:
            with self.subTest(file_name):
                path = os.path.join(base, file_name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                shutil.copy(PROGRAM, path)
                result = subprocess.run([path], capture_output=True, timeout=60)
                self.assertEqual(result.stdout, USAGE.replace(b"vorlixsync", shown, 1))
        with self.subTest("a symbolic link names its target"):
            link = os.path.join(base, "alias.exe")
            os.symlink(os.path.abspath(PROGRAM), link)
            result = subprocess.run([link], capture_output=True, timeout=60)
            self.assertEqual(result.stdout.splitlines()[0], USAGE.splitlines()[0])
        with self.subTest("not the name typed"):
            result = subprocess.run(["other.name", "x"], executable=PROGRAM,
                                    capture_output=True, timeout=60)
            self.assertEqual(result.stdout, USAGE)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
