"""Real failures of the system, made to happen also when the tests run as
root: another user without access (setpriv), a file-size limit with SIGXFSZ
ignored (prlimit), /dev/full as the header and as standard output, a second
file system for a failed replace (tmpfs), /proc/self/mem for a read that
fails, and closed standard descriptors. A case that cannot be set up on
this machine is skipped with the reason.

Run as: test_system_faults.py VORLIX VORLIXSYNC
"""
import itertools
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import block_sizes  # noqa: E402
import search_path  # noqa: E402

VORLIX = VORLIXSYNC = None
OLD = 1_000_000_000
NOBODY = 65534
BLOCK = block_sizes.OUTPUT_BLOCK
REPORTED_BLOCK = block_sizes.REPORTED_BLOCK


def make_source(exports, tail=b""):
    lines = [b"/* m.c - a module\n", b" */\n", b"\n"]
    for i in range(exports):
        lines.append(b"EXPORT int variable_%06d = %d; /* a counter */\n" % (i, i))
    return b"".join(lines) + tail


SOURCE = make_source(6000)
OLD_SOURCE = make_source(7000, b"EXPORT int the_old_tail;\n")
# SOURCE's header in the pieces written at one moment of the run each.
HEADER_PIECES = ([(b"#ifndef M_H\r\n#define M_H\r\n\r\n/* m.h - a module\r\n */\r\n", "BEGIN")] +
                 [(b"\r\nextern int variable_%06d ;\r\n" % i, "NR=%d" % (4 + i))
                  for i in range(6000)] +
                 [(b"\r\n#endif\r\n", "END")])


def written_at(offset):
    """The moment of the run (as a diagnostic names it) at which the header
    byte at offset was written."""
    for piece, moment in HEADER_PIECES:
        if offset < len(piece):
            return moment
        offset -= len(piece)
    raise ValueError("beyond the header")


def write_failure(size, failing_offset, target, text):
    """The diagnostic of a header write that fails at failing_offset: at the
    line during which its block filled, else (the last, partial block) at the
    close."""
    block_end = (failing_offset // REPORTED_BLOCK + 1) * REPORTED_BLOCK
    if block_end <= size:
        return b"(%s): error on print: %s" % (written_at(block_end - 1).encode(), text)
    return b'(END): error on stream "%s": %s' % (target.encode(), text)


def as_nobody():
    if os.geteuid() != 0:
        return None, "changing the user needs root"
    if shutil.which("setpriv") is None:
        return None, "setpriv is not installed"
    return ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", "--"], None


class SystemFaults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="vorlix-system-")
        cls.addClassCleanup(cls.remove_root)  # also when the setup fails
        os.chmod(cls.root, 0o755)
        cls.bin = os.path.join(cls.root, "bin")
        os.mkdir(cls.bin)
        os.symlink(VORLIXSYNC, os.path.join(cls.bin, "vorlixsync"))
        cls.env = {"PATH": cls.bin + os.pathsep + search_path.host_path(), "SHELL": "/bin/sh"}
        cls.new_header = cls.generate(SOURCE)
        cls.old_header = cls.generate(OLD_SOURCE)
        cls.frame = cls.generate(b"")
        assert len(cls.new_header) > 2 * BLOCK
        assert b"".join(piece for piece, _ in HEADER_PIECES) == cls.new_header

    @classmethod
    def remove_root(cls):
        subprocess.run(["chmod", "-R", "u+rwx", cls.root])
        shutil.rmtree(cls.root)

    @classmethod
    def generate(cls, source):
        work = tempfile.mkdtemp(dir=cls.root)
        with open(os.path.join(work, "m.c"), "wb") as f:
            f.write(source)
        r = subprocess.run([VORLIX, "m.c"], cwd=work, env=cls.env, capture_output=True)
        assert r.returncode == 0, r
        with open(os.path.join(work, "m.h"), "rb") as f:
            return f.read()

    def setUp(self):
        self.dir = tempfile.mkdtemp(dir=self.root)
        os.chmod(self.dir, 0o777)

    def put(self, name, data, mode=0o644):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        os.chmod(path, mode)
        os.utime(path, (OLD, OLD))
        return path

    def state(self, name):
        path = os.path.join(self.dir, name)
        if not os.path.lexists(path):
            return None
        if os.path.islink(path):
            return ("link", os.readlink(path))
        with open(path, "rb") as f:
            return f.read(), os.stat(path).st_mtime_ns

    def files(self):
        return sorted(os.listdir(self.dir))

    def run_program(self, argv, prefix=(), stdout=subprocess.PIPE, preexec=None):
        r = subprocess.run([*prefix, *argv], cwd=self.dir, env=self.env, stdout=stdout,
                           stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                           preexec_fn=preexec, timeout=60)
        return r

    def one_diagnostic(self, r, text):
        lines = r.stderr.split(b"\r\n")
        self.assertEqual(len(lines), 2, r.stderr)
        self.assertIn(text, lines[0])
        self.assertEqual(r.returncode, 1)

    # -- another user ---------------------------------------------------------

    def nobody(self):
        prefix, reason = as_nobody()
        if prefix is None:
            self.skipTest(reason)
        return prefix

    def test_unreadable_source(self):
        prefix = self.nobody()
        self.put("m.c", SOURCE, 0o000)
        r = self.run_program([VORLIX, "m.c"], prefix)
        self.one_diagnostic(r, b'input file "m.c": Permission denied')
        self.assertEqual(self.state("m.h")[0], self.frame)
        # Compare mode keeps the existing header instead.
        self.put("m.h", self.old_header)
        r = self.run_program([VORLIX, "m.c", "-C"], prefix)
        self.one_diagnostic(r, b'input file "m.c": Permission denied')
        self.assertEqual(self.state("m.h"), (self.old_header, OLD * 10**9))
        self.assertEqual(self.files(), ["m.c", "m.h"])

    def test_header_linked_to_a_source_that_cannot_be_examined(self):
        # The source lies in a directory nobody may search, and the header
        # name is a hard link of it: whether the two are one file cannot be
        # told, so nothing is written to the header name.
        prefix = self.nobody()
        hidden = os.path.join(self.dir, "d")
        os.mkdir(hidden, 0o700)  # root's
        source = os.path.join(hidden, "m.c")
        open(source, "wb").close()
        os.chmod(source, 0o666)
        os.link(source, os.path.join(self.dir, "m.h"))
        for args in (["d/m.c"], ["d/m.c", "-C"]):
            with self.subTest(args=args):
                with open(source, "wb") as f:  # the same file, so still linked
                    f.write(SOURCE)
                r = self.run_program([VORLIX, *args], prefix)
                with open(source, "rb") as f:
                    self.assertEqual(f.read(), SOURCE)
                self.assertEqual(r.stderr, b'%s: line 0 (BEGIN): output file "m.h": '
                                           b'Permission denied\r\n' % VORLIX.encode())
                self.assertEqual(r.returncode, 1)
                self.assertEqual(self.files(), ["d", "m.h"])

    def test_unwritable_directory(self):
        prefix = self.nobody()
        self.put("m.c", SOURCE)
        os.chmod(self.dir, 0o755)  # root's, so nobody cannot write it
        for compare, header in itertools.product((False, True), (None, self.old_header)):
            with self.subTest(compare=compare, header=header is not None):
                if os.path.exists(os.path.join(self.dir, "m.h")):
                    os.unlink(os.path.join(self.dir, "m.h"))
                if header is not None:
                    self.put("m.h", header)
                target = "m.h__" if compare else "m.h"
                args = [VORLIX, "m.c"] + (["-C"] if compare else [])
                r = self.run_program(args, prefix)
                if header is not None and not compare:
                    # The header file itself is writable only by its owner.
                    self.one_diagnostic(r, b'output file "m.h": Permission denied')
                else:
                    self.one_diagnostic(r, f'output file "{target}": Permission denied'.encode())
                self.assertEqual(self.files(), ["m.c"] if header is None else ["m.c", "m.h"])
                if header is not None:
                    self.assertEqual(self.state("m.h"), (header, OLD * 10**9))

    def test_missing_source_in_an_unwritable_directory(self):
        # Without a "." in the source's path there is no guard line, so
        # nothing is written before the source turns out to be missing.
        prefix = self.nobody()
        os.chmod(self.dir, 0o755)
        missing = "absent/m"
        r = self.run_program([VORLIX, missing, "-C"], prefix)
        self.one_diagnostic(r, f'input file "{missing}": No such file or directory'.encode())
        self.assertEqual(self.files(), [])
        # Writing the header itself is what fails in direct mode.
        r = self.run_program([VORLIX, missing], prefix)
        self.assertEqual(r.stderr.count(b"\r\n"), 2, r.stderr)
        self.assertIn(b'(END): output file "m": Permission denied', r.stderr)

    def test_read_only_header_in_a_writable_directory(self):
        prefix = self.nobody()
        self.put("m.c", SOURCE)
        self.put("m.h", self.old_header, 0o444)
        r = self.run_program([VORLIX, "m.c"], prefix)
        self.one_diagnostic(r, b'output file "m.h": Permission denied')
        self.assertEqual(self.state("m.h"), (self.old_header, OLD * 10**9))
        # A replace needs only the directory: compare mode puts the new text
        # in place, as mv would.
        r = self.run_program([VORLIX, "m.c", "-C"], prefix)
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertEqual(self.state("m.h")[0], self.new_header)
        self.assertEqual(self.files(), ["m.c", "m.h"])

    def test_sticky_directory_protects_another_users_header(self):
        prefix = self.nobody()
        os.chmod(self.dir, 0o1777)
        self.put("m.c", SOURCE)
        self.put("m.h", self.old_header)  # root's
        r = self.run_program([VORLIX, "m.c", "-C"], prefix)
        self.one_diagnostic(r, b'header "m.h" was not updated')
        self.assertIn(b"vorlixsync: Can't replace m.h\r\n", r.stdout)
        self.assertEqual(self.state("m.h"), (self.old_header, OLD * 10**9))
        self.assertEqual(self.state("m.h__")[0], self.new_header)

    def test_vorlixsync_without_access(self):
        prefix = self.nobody()
        cases = [
            # (file1 mode, file2 mode, directory mode, same text, message, kept)
            (0o000, 0o644, 0o777, False, b"vorlixsync: Can't open m.h\r\n"),
            (0o644, 0o000, 0o777, False, b"vorlixsync: Can't open new.h\r\n"),
            (0o644, 0o644, 0o755, False, b"vorlixsync: Can't replace m.h\r\n"),
            (0o644, 0o644, 0o755, True, b"No change.\r\n"),
            (None, 0o644, 0o755, False,
             b"new.h m.h -1 13\r\nvorlixsync: Can't rename new.h to m.h\r\n"),
        ]
        for file1, file2, directory, same, message in cases:
            with self.subTest(file1=file1, file2=file2, directory=directory, same=same):
                os.chmod(self.dir, 0o777)
                for name in os.listdir(self.dir):
                    os.unlink(os.path.join(self.dir, name))
                if file1 is not None:
                    self.put("m.h", self.new_header if same else self.old_header, file1)
                self.put("new.h", self.new_header, file2)
                os.chmod(self.dir, directory)
                before = (self.state("m.h"), self.state("new.h"))
                r = self.run_program([VORLIXSYNC, "m.h", "new.h"], prefix)
                self.assertEqual((r.stdout, r.stderr, r.returncode), (message, b"", 1))
                self.assertEqual((self.state("m.h"), self.state("new.h")), before)

    # -- a full disk ----------------------------------------------------------

    def limited(self, size):
        if shutil.which("prlimit") is None:
            self.skipTest("prlimit is not installed")
        # Ignored SIGXFSZ survives exec, so a write past the limit fails
        # with EFBIG instead of killing the program.
        return ["prlimit", f"--fsize={size}:{size}", "--"], \
            (lambda: signal.signal(signal.SIGXFSZ, signal.SIG_IGN))

    def test_file_size_limits_around_the_output_block(self):
        size = len(self.new_header)
        last_block = size // REPORTED_BLOCK * REPORTED_BLOCK
        limits = [0, 1, 2, REPORTED_BLOCK - 1, REPORTED_BLOCK, REPORTED_BLOCK + 1, BLOCK - 1,
                  BLOCK, BLOCK + 1, 2 * BLOCK - 1, 2 * BLOCK, 2 * BLOCK + 1, last_block - 1,
                  last_block, size - 1, size, size + 1]
        self.put("m.c", SOURCE)
        for limit, compare in itertools.product(limits, (False, True)):
            with self.subTest(limit=limit, compare=compare):
                for name in ("m.h", "m.h__"):
                    if os.path.exists(os.path.join(self.dir, name)):
                        os.unlink(os.path.join(self.dir, name))
                self.put("m.h", self.old_header)
                prefix, preexec = self.limited(limit)
                args = [VORLIX, "m.c"] + (["-C"] if compare else [])
                r = self.run_program(args, prefix, preexec=preexec)
                header = self.state("m.h")
                if limit >= size:
                    self.assertEqual((r.returncode, r.stderr), (0, b""))
                    self.assertEqual(header[0], self.new_header)
                    self.assertEqual(self.files(), ["m.c", "m.h"])
                    continue
                # A block that filled on the way, or the last one at the close.
                target = "m.h__" if compare else "m.h"
                self.one_diagnostic(r, write_failure(size, limit, target, b"File too large"))
                if compare:
                    self.assertEqual(header, (self.old_header, OLD * 10**9))
                    written = self.state("m.h__")[0]
                else:
                    written = header[0]
                # Only new lines, never an old tail, and no more than the limit.
                self.assertEqual(written, self.new_header[:len(written)])
                self.assertLessEqual(len(written), limit)

    def test_vorlixsync_messages_into_a_full_file(self):
        # The messages cannot be written; the files are handled all the same
        # and the status tells the outcome.
        prefix, preexec = self.limited(0)
        for header, status in ((None, 0), (self.old_header, 0), (self.new_header, 1)):
            with self.subTest(header=header is not None, status=status):
                for name in os.listdir(self.dir):
                    os.unlink(os.path.join(self.dir, name))
                if header is not None:
                    self.put("m.h", header)
                self.put("new.h", self.new_header)
                with open(os.path.join(self.root, "messages"), "wb") as out:
                    r = self.run_program([VORLIXSYNC, "m.h", "new.h"], prefix, stdout=out,
                                         preexec=preexec)
                self.assertEqual((r.returncode, r.stderr), (status, b""))
                self.assertEqual(self.state("m.h")[0], self.new_header)
                self.assertEqual(self.files(), ["m.h"])

    def test_dev_full_as_header(self):
        self.put("m.c", SOURCE)
        os.symlink("/dev/full", os.path.join(self.dir, "m.h"))
        r = self.run_program([VORLIX, "m.c"])
        self.one_diagnostic(r, write_failure(len(self.new_header), 0, "m.h",
                                             b"No space left on device"))
        self.assertEqual(self.state("m.h"), ("link", "/dev/full"))

    def test_a_failed_block_comes_before_a_later_fault(self):
        # The block that filled first failed first: its failure is the one
        # reported, not the binary byte read long after it.
        os.symlink("/dev/full", os.path.join(self.dir, "m.h"))
        for source, failure in (
                (SOURCE + b"EXPORT int \0;\n",
                 write_failure(len(self.new_header), 0, "m.h", b"No space left on device")),
                (SOURCE[:SOURCE.index(b"EXPORT")] + b"EXPORT int \0;\n" + SOURCE,
                 b"(NR=3): file is binary")):
            with self.subTest(failure=failure):
                self.put("m.c", source)
                self.one_diagnostic(self.run_program([VORLIX, "m.c"]), failure)

    def test_dev_full_as_standard_output(self):
        self.put("m.c", SOURCE)
        for argv in ([VORLIX, "m.c"], [VORLIX, "m.c", "-C"]):
            with self.subTest(argv=argv[1:]):
                with open("/dev/full", "wb") as full:
                    r = self.run_program(argv, stdout=full)
                self.one_diagnostic(r, b"error on print: No space left on device")
                self.assertEqual(self.files(), ["m.c"])
        # The header to standard output fails the same way.
        with open("/dev/full", "wb") as full, open(os.path.join(self.dir, "m.c"), "rb") as src:
            r = subprocess.run([VORLIX, "-"], cwd=self.dir, env=self.env, stdin=src,
                               stdout=full, stderr=subprocess.PIPE)
        self.one_diagnostic(r, b"error on print: No space left on device")
        # vorlixsync: the messages are lost, the outcome is not.
        self.put("new.h", self.new_header)
        with open("/dev/full", "wb") as full:
            r = self.run_program([VORLIXSYNC, "m.h", "new.h"], stdout=full)
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertEqual(self.state("m.h")[0], self.new_header)

    # -- another file system --------------------------------------------------

    def other_file_system(self):
        mount_point = os.path.join(self.root, "tmpfs")
        os.makedirs(mount_point, exist_ok=True)
        if os.geteuid() == 0 and subprocess.run(
                ["mount", "-t", "tmpfs", "-o", "size=16m", "vorlix-test", mount_point],
                capture_output=True).returncode == 0:
            self.addCleanup(subprocess.run, ["umount", mount_point])
            return mount_point
        if os.path.isdir("/dev/shm") and os.stat("/dev/shm").st_dev != os.stat(self.dir).st_dev:
            shm = tempfile.mkdtemp(dir="/dev/shm")
            self.addCleanup(shutil.rmtree, shm)
            return shm
        self.skipTest("no second file system: mounting a tmpfs failed and /dev/shm is absent")

    def test_replace_across_file_systems_fails_cleanly(self):
        other = self.other_file_system()
        candidate = os.path.join(other, "new.h")
        for header, message in (
                (self.old_header, b"vorlixsync: Can't replace m.h\r\n"),
                (None, f"{candidate} m.h -1 18\r\nvorlixsync: Can't rename {candidate} to m.h\r\n"
                 .encode())):
            with self.subTest(header=header is not None):
                if os.path.exists(os.path.join(self.dir, "m.h")):
                    os.unlink(os.path.join(self.dir, "m.h"))
                if header is not None:
                    self.put("m.h", header)
                with open(candidate, "wb") as f:
                    f.write(self.new_header)
                r = self.run_program([VORLIXSYNC, "m.h", candidate])
                self.assertEqual((r.stdout, r.stderr, r.returncode), (message, b"", 1))
                self.assertEqual(self.state("m.h"),
                                 None if header is None else (header, OLD * 10**9))
                with open(candidate, "rb") as f:
                    self.assertEqual(f.read(), self.new_header)

    # -- a read that fails ----------------------------------------------------

    def test_unreadable_memory_as_source_and_as_tool_file(self):
        if not os.path.exists("/proc/self/mem"):
            self.skipTest("no /proc/self/mem")
        os.symlink("/proc/self/mem", os.path.join(self.dir, "m.c"))
        self.put("m.h", self.old_header)
        r = self.run_program([VORLIX, "m.c"])
        self.one_diagnostic(r, b"(BEGIN): error reading file: Input/output error")
        # What was written before the failure, without closing lines.
        self.assertEqual(self.state("m.h")[0], b"#ifndef M_H\r\n#define M_H\r\n\r\n")
        self.put("m.h", self.old_header)
        r = self.run_program([VORLIX, "m.c", "-C"])
        self.one_diagnostic(r, b"error reading file: Input/output error")
        self.assertEqual(self.state("m.h"), (self.old_header, OLD * 10**9))
        os.unlink(os.path.join(self.dir, "m.c"))
        for file1, file2, failing in (("m.h", "/proc/self/mem", "/proc/self/mem"),
                                      ("/proc/self/mem", "m.h", "/proc/self/mem")):
            with self.subTest(file1=file1, file2=file2):
                r = self.run_program([VORLIXSYNC, file1, file2])
                self.assertEqual((r.stdout, r.stderr, r.returncode),
                                 (f"vorlixsync: Can't read {failing}\r\n".encode(), b"", 1))
                self.assertEqual(self.state("m.h"), (self.old_header, OLD * 10**9))

    # -- closed standard descriptors --------------------------------------------

    def test_closed_standard_descriptors(self):
        subsets = [s for n in (1, 2, 3) for s in itertools.combinations((0, 1, 2), n)]
        for closed, command in itertools.product(subsets, ("direct", "compare", "sync")):
            with self.subTest(closed=closed, command=command):
                for name in os.listdir(self.dir):
                    os.unlink(os.path.join(self.dir, name))
                self.put("m.c", SOURCE)
                if command == "sync":
                    self.put("m.h", self.old_header)
                    self.put("new.h", self.new_header)
                    argv = [VORLIXSYNC, "m.h", "new.h"]
                    expected = ["m.c", "m.h"]
                else:
                    argv = [VORLIX, "m.c"] + (["-C"] if command == "compare" else [])
                    expected = ["m.c", "m.h"]
                r = subprocess.run(argv, cwd=self.dir, env=self.env, capture_output=True,
                                   preexec_fn=lambda: [os.close(fd) for fd in closed])
                self.assertEqual(r.returncode, 0)
                self.assertEqual(self.state("m.h")[0], self.new_header)
                self.assertEqual(self.files(), expected)
                # A diagnostic with standard error closed goes nowhere, and
                # never into a file.
                os.unlink(os.path.join(self.dir, "m.c"))
                if command != "sync":
                    r = subprocess.run(argv, cwd=self.dir, env=self.env, capture_output=True,
                                       preexec_fn=lambda: [os.close(fd) for fd in closed])
                    self.assertEqual(r.returncode, 1)
                    self.assertEqual(self.state("m.h")[0],
                                     self.frame if command == "direct" else self.new_header)
                    self.assertEqual(self.files(), ["m.h"])


if __name__ == "__main__":
    VORLIX, VORLIXSYNC = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1])
