"""The programs under a hostile environment: shells that must not see a name,
closed standard streams, links and FIFOs under the header names, a source
that cannot be read in compare mode, a header cut short by a failing write.

Run as: test_hostile_environment.py VORLIX VORLIXSYNC
"""
import itertools
import os
import resource
import shutil
import signal
import socket
import stat
import subprocess
import sys

import program_dir
from program_dir import OLD, ProgramDir

SOURCE = b"\nEXPORT int counter = 0;\nint body(void) { return 1; }\n"


def header_for(guard):
    lines = [f"#ifndef {guard}", f"#define {guard}", "", "", "extern int counter ;", "", "#endif"]
    return "".join(line + "\r\n" for line in lines).encode("latin-1")


def guard_for(stem):
    return "".join(c if c.isascii() and c.isalpha() else "_" for c in stem.upper()) + "_H"


POSIX_SHELLS = ["sh", "bash", "dash", "zsh", "ksh", "mksh", "lksh", "posh", "yash"]
OTHER_SHELLS = ["tcsh", "csh", "rc"]

# Each stem runs "touch PWNED" if some shell reads it as shell text.
HOSTILE_STEMS = [
    "a\ntouch PWNED\n",
    "x!#;touch PWNED;!#",
    "a';touch PWNED;'",
    'q"uo\'te;touch PWNED',
    "$(touch PWNED)",
    "d$HOME`touch PWNED`",
    "a b;touch PWNED",
    "-opt",
    "~home",
]


def find_shell(name):
    return shutil.which(name, path="/usr/bin:/bin")


class ShellInjection(ProgramDir):
    def assert_header_made(self, stem, shell):
        self.clear()
        source, header = stem + ".cpp", stem + ".h"
        self.write(source, SOURCE)
        env = dict(self.env, SHELL=shell)
        r = self.run_vorlix("--", source, "-C", env=env)
        self.assertEqual((r.stderr, r.returncode), (b"", 0))
        self.assertEqual(r.stdout, self.report(source, header) + self.created(header))
        self.assertEqual(self.files(), sorted([source, header]))
        self.assertEqual(self.read(header), header_for(guard_for(stem)))

    def test_no_shell_runs_what_a_name_holds(self):
        shells = [s for s in map(find_shell, POSIX_SHELLS + OTHER_SHELLS) if s]
        self.assertTrue(any(s.endswith("/tcsh") for s in shells), "tcsh is not installed")
        self.assertTrue(any(s.endswith("/csh") for s in shells), "csh is not installed")
        for shell in shells:
            for stem in HOSTILE_STEMS:
                with self.subTest(shell=shell, stem=stem):
                    self.assert_header_made(stem, shell)

    def test_names_outside_ascii_reach_the_tool(self):
        # In the C locale: yash cannot decode such a command at all.
        shells = [s for s in map(find_shell, POSIX_SHELLS + OTHER_SHELLS) if s]
        self.assertTrue(any(s.endswith("/yash") for s in shells), "yash is not installed")
        for shell in shells:
            for stem in (b"\xc3\xbc", b"x\xff"):
                with self.subTest(shell=shell, stem=stem):
                    self.clear()
                    source, header = stem + b".c", stem + b".h"
                    with open(os.path.join(os.fsencode(self.dir), source), "wb") as f:
                        f.write(SOURCE)
                    r = self.run_vorlix(source, "-C", env=dict(self.env, SHELL=shell))
                    self.assertEqual((r.stderr, r.returncode), (b"", 0))
                    self.assertEqual(r.stdout.splitlines()[-1], header + b" created.")
                    self.assertEqual(sorted(os.listdir(os.fsencode(self.dir))),
                                     sorted([b".bin", source, header]))

    def test_unknown_shell_gets_only_plain_names(self):
        marks = os.path.join(self.bin, "marks")
        shell = os.path.join(self.bin, "myshell")
        with open(shell, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s|" "$@" >> "{marks}"\necho >> "{marks}"\n'
                    'exec /bin/sh "$@"\n')
        os.chmod(shell, 0o755)
        for stem in HOSTILE_STEMS:
            with self.subTest(stem=stem):
                self.assert_header_made(stem, shell)
                self.assertFalse(os.path.exists(marks))
        self.assert_header_made("plain-name_1+x", shell)
        with open(marks) as f:
            self.assertEqual(f.read(),
                             "-c|vorlixsync plain-name_1+x.h plain-name_1+x.h__|\n")

    def test_tool_missing_with_a_direct_start(self):
        self.write("a b.c", SOURCE)
        env = {"PATH": self.host_path, "SHELL": find_shell("tcsh") or "/no/shell"}
        r = self.run_vorlix("a b.c", "-C", env=env)
        self.assertEqual(r.stderr, b'vorlix: line 0 (END): cannot run update tool "vorlixsync"\r\n')
        self.assertEqual((r.stdout, r.returncode), (self.report("a b.c", "a b.h"), 1))
        self.assertEqual(self.files(), ["a b.c", "a b.h__"])


def closing(*fds):
    def close():
        for fd in fds:
            os.close(fd)
    return close


class InheritedSignals(ProgramDir):
    """Dispositions a caller leaves behind, inherited across exec."""

    def test_ignored_sigchld_leaves_the_tool_to_be_waited_for(self):
        self.write("x.c", SOURCE)
        r = self.run_vorlix("x.c", "-C",
                            preexec_fn=lambda: signal.signal(signal.SIGCHLD, signal.SIG_IGN))
        self.assertEqual((r.stderr, r.returncode), (b"", 0))
        self.assertEqual(r.stdout, self.report("x.c", "x.h") + self.created("x.h"))
        self.assertEqual(self.files(), ["x.c", "x.h"])
        self.assertEqual(self.read("x.h"), header_for("X_H"))

    def test_the_tool_starts_with_default_dispositions(self):
        # A stand-in for the tool notes the signals it was started with
        # ignored, then hands over to the real one. The programs ignore
        # SIGPIPE themselves; a caller may have SIGCHLD ignored.
        marks = os.path.join(self.bin, "ignored")
        stand_in = os.path.join(self.bin, "vorlixsync")
        os.remove(stand_in)  # the link to the real tool
        with open(stand_in, "w") as f:
            f.write(f'#!/bin/sh\ngrep "^SigIgn:" /proc/self/status > "{marks}"\n'
                    f'exec "{program_dir.VORLIXSYNC}" "$@"\n')
        os.chmod(stand_in, 0o755)
        tcsh = find_shell("tcsh")
        self.assertIsNotNone(tcsh, "tcsh is not installed")
        def ignore_sigchld():
            signal.signal(signal.SIGCHLD, signal.SIG_IGN)

        # Through a POSIX shell, and started directly (a name tcsh must not see).
        cases = itertools.product((("/bin/sh", "m"), (tcsh, "m x")), (None, ignore_sigchld))
        for (shell, stem), caller in cases:
            with self.subTest(shell=shell, sigchld_ignored=caller is not None):
                self.clear()
                self.write(stem + ".c", SOURCE)
                r = self.run_vorlix(stem + ".c", "-C", env=dict(self.env, SHELL=shell),
                                    preexec_fn=caller)
                self.assertEqual((r.stderr, r.returncode), (b"", 0))
                with open(marks) as f:
                    ignored = int(f.read().split()[1], 16)
                os.remove(marks)
                for number in (signal.SIGPIPE, signal.SIGCHLD):
                    self.assertFalse(ignored & (1 << (number - 1)),
                                     f"{signal.Signals(number).name} ignored in the tool")
                self.assertEqual(self.read(stem + ".h"), header_for(guard_for(stem)))


class ClosedStandardStreams(ProgramDir):
    def test_a_diagnostic_never_lands_in_the_header(self):
        self.write("m.c", b"\nEXPORT int a;\nint \0b;\n")
        r = self.run_vorlix("m.c", preexec_fn=closing(2), stderr=None, capture_output=False,
                            stdout=subprocess.PIPE)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(self.read("m.h"), b"#ifndef M_H\r\n#define M_H\r\n\r\n\r\nextern int a;\r\n")

    def test_compare_mode_with_every_stream_closed(self):
        self.write("m.c", SOURCE)
        r = self.run_vorlix("m.c", "-C", preexec_fn=closing(0, 1, 2), capture_output=False,
                            stdin=None)
        self.assertEqual(r.returncode, 0)
        self.assertEqual(self.files(), ["m.c", "m.h"])
        self.assertEqual(self.read("m.h"), header_for("M_H"))

    def test_missing_source_in_compare_mode_without_standard_error(self):
        r = self.run_vorlix("missing.c", "-C", preexec_fn=closing(2), stderr=None,
                            capture_output=False, stdout=subprocess.PIPE)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(self.files(), [])

    def test_standard_input_closed_reads_as_empty(self):
        r = self.run_vorlix("-", preexec_fn=closing(0), stdin=None)
        self.assertEqual(r.stdout, self.report("-", "-") + b"\r\n#endif\r\n")
        self.assertEqual((r.stderr, r.returncode), (b"", 0))

    def test_vorlixsync_handles_the_files_the_same(self):
        for fds in ((1,), (0, 1, 2)):
            with self.subTest(closed=fds):
                self.clear()
                self.write("h", b"new\n")
                self.write("h__", b"new\r\n")
                self.write("k", b"old\n")
                self.write("k__", b"new\n")
                first = self.run_vorlixsync("h", "h__", preexec_fn=closing(*fds),
                                            capture_output=False, stdin=None)
                second = self.run_vorlixsync("k", "k__", preexec_fn=closing(*fds),
                                             capture_output=False, stdin=None)
                self.assertEqual((first.returncode, second.returncode), (1, 0))
                self.assertEqual(self.files(), ["h", "k"])
                self.assertEqual((self.read("h"), self.read("k")), (b"new\n", b"new\n"))


class HeaderFiles(ProgramDir):
    def test_a_failed_write_leaves_no_old_tail(self):
        # A header larger than one output block, over an older and longer one.
        exports = b"".join(b"EXPORT int variable_%06d = 0;\n" % i for i in range(8000))
        self.write("m.c", b"\n" + exports)
        self.write("m.h", b"old header line\r\n" * 40000)
        limit = 100_000

        def limit_file_size():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        r = self.run_vorlix("m.c", preexec_fn=limit_file_size)
        self.assertEqual(r.returncode, 1)
        self.assertRegex(r.stderr, rb"^vorlix: line 0 \(NR=\d+\): error on print: File too large\r\n$")
        written = self.read("m.h")
        self.assertLessEqual(len(written), limit)
        full = self.run_vorlix("m.c")  # the complete new header, for comparison
        self.assertEqual(full.returncode, 0)
        self.assertTrue(self.read("m.h").startswith(written))
        self.assertNotIn(b"old header", written)

    def test_temporary_header_is_always_a_new_file(self):
        cases = {
            "symbolic link to another file": lambda: os.symlink("victim", self.path("m.h__")),
            "dangling symbolic link": lambda: os.symlink("nowhere/x", self.path("m.h__")),
            "hard link of another file": lambda: os.link(self.path("victim"), self.path("m.h__")),
            "FIFO": lambda: os.mkfifo(self.path("m.h__")),
        }
        for name, make in cases.items():
            with self.subTest(case=name):
                self.clear()
                self.write("m.c", SOURCE)
                self.write("victim", b"keep me\n")
                make()
                r = self.run_vorlix("m.c", "-C")
                self.assertEqual((r.stderr, r.returncode), (b"", 0))
                self.assertEqual(r.stdout, self.report("m.c", "m.h") + self.created("m.h"))
                self.assertEqual(self.files(), ["m.c", "m.h", "victim"])
                self.assertEqual(self.read("victim"), b"keep me\n")
                self.assertTrue(stat.S_ISREG(os.lstat(self.path("m.h")).st_mode))
                self.assertEqual(self.read("m.h"), header_for("M_H"))

    def test_temporary_header_linked_to_the_unchanged_header(self):
        self.write("m.c", SOURCE)
        self.write("m.h", header_for("M_H"))
        os.utime(self.path("m.h"), (OLD, OLD))
        os.link(self.path("m.h"), self.path("m.h__"))
        r = self.run_vorlix("m.c", "-C")
        self.assertEqual((r.stderr, r.returncode), (b"", 0))
        self.assertEqual(r.stdout, self.report("m.c", "m.h") + b"No change.\r\n")
        self.assertEqual(self.files(), ["m.c", "m.h"])
        self.assertEqual(os.stat(self.path("m.h")).st_mtime, OLD)

    def test_temporary_header_name_held_by_a_directory(self):
        self.write("m.c", SOURCE)
        self.write("m.h", b"old\n")
        os.mkdir(self.path("m.h__"))
        r = self.run_vorlix("m.c", "-C")
        self.assertEqual(r.stderr,
                         b'vorlix: line 0 (BEGIN): output file "m.h__": Is a directory\r\n')
        self.assertEqual((r.stdout, r.returncode), (self.report("m.c", "m.h"), 1))
        self.assertEqual(self.read("m.h"), b"old\n")
        self.assertTrue(os.path.isdir(self.path("m.h__")))

    def test_a_fifo_or_socket_is_refused_not_waited_on(self):
        self.write("m.c", SOURCE)
        os.mkfifo(self.path("m.h"))
        r = self.run_vorlix("m.c", timeout=20)
        self.assertEqual(r.stderr, b'vorlix: line 0 (BEGIN): output file "m.h": '
                                   b'No such device or address\r\n')
        self.assertEqual(r.returncode, 1)
        self.write("file", b"text\n")
        sock = socket.socket(socket.AF_UNIX)
        self.addCleanup(sock.close)
        sock.bind(self.path("sock"))
        for file1, file2, failing in (("m.h", "file", "m.h"), ("file", "m.h", "m.h"),
                                      ("sock", "file", "sock"), ("file", "sock", "sock")):
            with self.subTest(file1=file1, file2=file2):
                r = self.run_vorlixsync(file1, file2, timeout=20)
                self.assertEqual(r.stdout, f"vorlixsync: Can't open {failing}\r\n".encode())
                self.assertEqual(r.returncode, 1)
        self.assertEqual(self.files(), ["file", "m.c", "m.h", "sock"])


class UnreadableSourceInCompareMode(ProgramDir):
    def test_the_header_stays(self):
        cases = {"missing": None, "a directory": lambda: os.mkdir(self.path("m.c"))}
        for name, make in cases.items():
            for existing in (b"#ifndef M_H\r\nold exports\r\n", None):
                with self.subTest(source=name, header=existing is not None):
                    self.clear()
                    if make:
                        make()
                    if existing:
                        self.write("m.h", existing)
                        os.utime(self.path("m.h"), (OLD, OLD))
                    r = self.run_vorlix("m.c", "-C")
                    self.assertTrue(r.stderr.startswith(b'vorlix: input file "m.c": '))
                    self.assertEqual(r.stderr.count(b"\r\n"), 1)
                    self.assertEqual((r.stdout, r.returncode), (self.report("m.c", "m.h"), 1))
                    expected = (["m.c"] if make else []) + (["m.h"] if existing else [])
                    self.assertEqual(self.files(), expected)
                    if existing:
                        self.assertEqual(self.read("m.h"), existing)
                        self.assertEqual(os.stat(self.path("m.h")).st_mtime, OLD)


class LineFeedInNames(ProgramDir):
    """Every stream is written as text: a line feed inside a name is CR LF
    on standard error as on standard output."""

    def test_every_stream_gets_cr_lf(self):
        r = self.run_vorlix("a\nb.c")
        self.assertEqual(r.stdout, self.report("a\nb.c", "a\nb.h"))
        self.assertEqual(r.stderr, b'vorlix: input file "a\r\nb.c": No such file or directory\r\n')
        self.assertEqual(r.returncode, 1)
        self.assertEqual(self.files(), ["a\nb.h"])
        r = self.run_program("my\nvorlix", program_dir.VORLIX, ["-x"])
        self.assertEqual((r.stdout, r.returncode), (b"", 2))
        self.assertEqual(r.stderr, b'Unknown option "-x"\r\nUsage: my\r\nvorlix\r\n')


class BrokenPipe(ProgramDir):
    def test_closed_pipe_on_standard_output(self):
        self.write("m.c", SOURCE)
        for args in (["m.c"], ["m.c", "-C"], ["-"]):
            with self.subTest(args=args):
                read_end, write_end = os.pipe()
                os.close(read_end)
                r = self.run_vorlix(*args, stdout=write_end, capture_output=False,
                                    stderr=subprocess.PIPE)
                os.close(write_end)
                self.assertEqual(r.stderr,
                                 b"vorlix: line 0 (BEGIN): error on print: Broken pipe\r\n")
                self.assertEqual(r.returncode, 1)


if __name__ == "__main__":
    program_dir.main(sys.argv)
