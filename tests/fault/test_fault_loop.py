"""Fault-injection loop: call N of each kind of platform call fails, once or
from then on, for N = 1, 2, ... until a run completes without reaching it.

Both programs run in direct and compare mode on a source whose header is
larger than one 64 KiB output block. After every run that met a fault:
  - the generator wrote at most one line to standard error, exactly one when
    it exits 1 (unless writing to standard error is what failed), none when
    it exits 0; vorlixsync writes nothing there;
  - the exit status is 0 or 1, and 1 unless every failed call is one whose
    failure does not matter (ignorable() below), and a 0 always comes with
    the complete result;
  - the source is untouched;
  - direct mode: the header is the old one, absent, or a prefix of the new
    text (never new text followed by an old tail);
  - compare mode and vorlixsync: the header is byte-identical with its old
    modification time, or completely the new text; vorlixsync's status 1
    always leaves file1 unchanged.

Run as: test_fault_loop.py FAULT_VORLIX FAULT_VORLIXSYNC
(the fault builds, named vorlix and vorlixsync in one directory).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import search_path  # noqa: E402

VORLIX = VORLIXSYNC = None
KINDS = ["open", "read", "write", "close", "exist", "identity", "rename", "remove", "list",
         "spawn"]
OLD = 1_000_000_000  # modification time of the files set up before a run
LIMIT = 2000  # a run that still meets its fault at this N never ends


def make_source(exports):
    # About 45 bytes a line: several 128 KiB read blocks, and a header of
    # several 64 KiB output blocks.
    lines = [b"/* m.c - a module\n", b" */\n", b"\n"]
    for i in range(exports):
        lines.append(b"EXPORT int variable_%06d = %d; /* a counter */\n" % (i, i))
    return b"".join(lines)


SOURCE = make_source(8000)
OLD_SOURCE = make_source(9000) + b"EXPORT int the_old_tail;\n"


def ignorable(program, kind, what):
    """Failed calls that change nothing the run promises: closing a file
    that was only read, the tool's own message lines, removing the temporary
    header name before creating it (when the name was taken, the exclusive
    creation that follows fails and so does the run), the tool's existence
    test."""
    if kind == "close" and what.startswith("r "):
        return True
    if program == "vorlixsync" and kind == "write":
        return True
    if program == "vorlix" and kind == "remove":
        return True
    # The tool takes file1 as absent when the test fails, and then renames
    # without ever replacing a name that exists: a wrong guess fails there.
    if program == "vorlixsync" and kind == "exist":
        return True
    return False


class Scenario:
    """One setting of files and one command; knows the expected result."""

    def __init__(self, name, target, command, header_before, temp_before=None, stem="m",
                 shell="/bin/sh"):
        self.name = name
        self.target = target          # the program whose calls fail
        self.command = command        # "direct", "compare" or "sync"
        self.header_before = header_before  # "old", "new" or None
        self.temp_before = temp_before
        self.stem = stem              # the source is STEM.c
        self.shell = shell


class FaultLoop(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="vorlix-fault-")
        cls.addClassCleanup(shutil.rmtree, cls.root)  # also when the setup fails
        cls.env = {"PATH": os.path.dirname(VORLIXSYNC) + os.pathsep + search_path.host_path(),
                   "SHELL": "/bin/sh"}
        cls.texts = {}

    @classmethod
    def generate(cls, stem, source):
        work = os.path.join(cls.root, "plain")
        os.makedirs(work, exist_ok=True)
        with open(os.path.join(work, stem + ".c"), "wb") as f:
            f.write(source)
        r = subprocess.run([VORLIX, stem + ".c"], cwd=work, env=cls.env,
                           capture_output=True, stdin=subprocess.DEVNULL)
        assert r.returncode == 0 and r.stderr == b"", r
        with open(os.path.join(work, stem + ".h"), "rb") as f:
            return f.read()

    def use_names(self, scenario):
        """The names and the texts a run without faults gives for them."""
        stem = scenario.stem
        self.src, self.hdr, self.tmp = stem + ".c", stem + ".h", stem + ".h__"
        if stem not in self.texts:
            self.texts[stem] = (self.generate(stem, SOURCE), self.generate(stem, OLD_SOURCE),
                                self.generate(stem, b""))  # the frame of an unopenable source
        self.new_header, self.old_header, self.frame = self.texts[stem]
        assert len(self.new_header) > 2 * 65536, len(self.new_header)
        assert len(self.old_header) > len(self.new_header)
        return {"old": self.old_header, "new": self.new_header, None: None}[
            scenario.header_before]

    def prepare(self, work, scenario):
        shutil.rmtree(work, ignore_errors=True)
        os.mkdir(work)
        header_before = self.use_names(scenario)
        files = {self.src: SOURCE}
        if scenario.command == "sync":
            files = {"new.h": self.new_header}
        if header_before is not None:
            files[self.hdr] = header_before
        if scenario.temp_before is not None:
            files[self.tmp] = scenario.temp_before
        for name, data in files.items():
            path = os.path.join(work, name)
            with open(path, "wb") as f:
                f.write(data)
            os.utime(path, (OLD, OLD))

    def state(self, work):
        result = {}
        for name in os.listdir(work):
            path = os.path.join(work, name)
            with open(path, "rb") as f:
                result[name] = (f.read(), os.stat(path).st_mtime_ns)
        return result

    def run_once(self, work, scenario, fault):
        env = dict(self.env, SHELL=scenario.shell)
        log = os.path.join(self.root, "fault.log")
        if os.path.exists(log):
            os.unlink(log)
        env["VORLIX_FAULT"] = fault
        env["VORLIX_FAULT_LOG"] = log
        if scenario.command == "sync":
            argv = [VORLIXSYNC, self.hdr, "new.h"]
        else:
            argv = [VORLIX, self.src] + (["-C"] if scenario.command == "compare" else [])
        # Files rather than pipes, so the log tells the two streams apart.
        out_path = os.path.join(self.root, "stdout")
        err_path = os.path.join(self.root, "stderr")
        with open(out_path, "wb") as out, open(err_path, "wb") as err:
            status = subprocess.run(argv, cwd=work, env=env, stdout=out, stderr=err,
                                    stdin=subprocess.DEVNULL, timeout=60).returncode
        with open(out_path, "rb") as out, open(err_path, "rb") as err:
            r = subprocess.CompletedProcess(argv, status, out.read(), err.read())
        faults = []
        if os.path.exists(log):
            with open(log) as f:
                for line in f:
                    program, kind, call, what = line.rstrip("\n").split(" ", 3)
                    faults.append((program, kind, int(call), what))
        return r, faults

    def check(self, scenario, fault, r, faults, before, after):
        where = f"{scenario.name}, {fault}: faults {faults}, status {r.returncode}, " \
                f"stdout {r.stdout[-300:]!r}, stderr {r.stderr!r}, files {sorted(after)}"
        status = r.returncode
        self.assertIn(status, (0, 1), where)
        err_lines = r.stderr.count(b"\n")
        if scenario.command == "sync":
            self.assertEqual(r.stderr, b"", where)
        else:
            stderr_failed = any(f[1] == "write" and f[3].endswith("/stderr") for f in faults)
            if stderr_failed:
                self.assertLessEqual(err_lines, 1, where)
            else:
                self.assertEqual(err_lines, 1 if status == 1 else 0, where)
            self.assertTrue(r.stderr == b"" or r.stderr.endswith(b"\r\n"), where)
        if not all(ignorable(*f[:2], f[3]) for f in faults):
            self.assertEqual(status, 1, "a failed step reported as success: " + where)
        source = "new.h" if scenario.command == "sync" else self.src
        if scenario.command != "sync" or source in after:
            # The candidate passed to vorlixsync may go, but never changes.
            self.assertEqual(after.get(source), before[source], where)
        allowed = {source, self.hdr, self.tmp} if scenario.command != "sync" \
            else {self.hdr, "new.h"}
        self.assertLessEqual(set(after), allowed, where)
        header_before = before.get(self.hdr)
        header_after = after.get(self.hdr)
        new = self.new_header
        source_failed = any(f[1] == "open" and f[3] == "r " + self.src for f in faults)
        if source_failed:
            self.assertEqual(status, 1, where)
            self.assertIn(f'input file "{self.src}"'.encode(), r.stderr, where)
        if source_failed and scenario.command == "direct":
            # Handled as an empty source: the frame alone.
            self.assertEqual(header_after[0], self.frame, where)
            return
        if source_failed and scenario.command == "compare":
            # The existing header stays; the empty frame goes.
            self.assertEqual(header_after, header_before, where)
            self.assertNotIn(self.tmp, after, where)
        if scenario.command == "direct":
            if status == 0:
                self.assertEqual(header_after[0], new, where)
            elif header_after is not None and header_after != header_before:
                self.assertTrue(new.startswith(header_after[0]),
                                "header is not a prefix of the new text: " + where)
            self.assertNotIn(self.tmp, after, where)
            return
        # Compare mode and vorlixsync: old and untouched, or completely new.
        if header_after is not None and header_after != header_before:
            self.assertEqual(header_after[0], new, "header neither old nor new: " + where)
        if status == 0:
            self.assertIsNotNone(header_after, where)
            self.assertEqual(header_after[0], new, where)
            if header_before is not None and header_before[0] == new:
                self.assertEqual(header_after, header_before, where)
            leftover = "new.h" if scenario.command == "sync" else self.tmp
            self.assertNotIn(leftover, after, where)
        if scenario.command == "sync" and status == 1:
            self.assertEqual(header_after, header_before,
                             "status 1 with file1 changed: " + where)

    def loop(self, scenario):
        work = os.path.join(self.root, "work")
        reached = {}  # kind: the highest call that failed
        for kind in KINDS:
            for from_then_on in (False, True):
                for n in range(1, LIMIT + 1):
                    fault = f"{scenario.target}:{kind}:{n}" + ("+" if from_then_on else "")
                    self.prepare(work, scenario)
                    before = self.state(work)
                    r, faults = self.run_once(work, scenario, fault)
                    after = self.state(work)
                    if not faults:
                        # Call N was never reached: the plain run, which succeeds.
                        self.check_plain_run(scenario, r, after)
                        break
                    reached[kind] = max(reached.get(kind, 0), n)
                    with self.subTest(fault=fault):
                        self.check(scenario, fault, r, faults, before, after)
                else:
                    self.fail(f"{scenario.name}: {kind} call {LIMIT} still reached")
        # The seam works: the calls the program must make did fail, and the
        # header took several writes.
        needed = {"open", "read", "write", "close"}
        if scenario.target == "vorlixsync" and scenario.header_before is None:
            needed = {"exist", "rename", "write"}  # a rename alone
        if scenario.target == "vorlix":
            needed.add("identity")  # the output never designates the source
        self.assertLessEqual(needed, set(reached), scenario.name)
        if scenario.target == "vorlix":
            self.assertGreaterEqual(reached["write"], 3, scenario.name)

    def check_plain_run(self, scenario, r, after):
        same = scenario.header_before == "new"
        expected_status = 1 if scenario.command == "sync" and same else 0
        self.assertEqual((r.returncode, r.stderr), (expected_status, b""), scenario.name)
        self.assertEqual(after[self.hdr][0], self.new_header, scenario.name)

    def test_direct_mode_new_header(self):
        self.loop(Scenario("direct, no header", "vorlix", "direct", None))

    def test_direct_mode_over_a_longer_header(self):
        self.loop(Scenario("direct, longer old header", "vorlix", "direct",
                           "old"))

    def test_compare_mode_changed_text(self):
        self.loop(Scenario("compare, changed", "vorlix", "compare", "old",
                           temp_before=b"stale temporary header\r\n"))

    def test_compare_mode_same_text(self):
        self.loop(Scenario("compare, same", "vorlix", "compare", "new"))

    def test_compare_mode_no_header(self):
        self.loop(Scenario("compare, none", "vorlix", "compare", None))

    def test_update_tool_under_compare_mode_changed_text(self):
        self.loop(Scenario("compare, tool, changed", "vorlixsync", "compare",
                           "old"))

    def test_update_tool_under_compare_mode_same_text(self):
        self.loop(Scenario("compare, tool, same", "vorlixsync", "compare",
                           "new"))

    def test_update_tool_under_compare_mode_no_header(self):
        self.loop(Scenario("compare, tool, none", "vorlixsync", "compare", None))

    def test_update_tool_changed_text(self):
        self.loop(Scenario("sync, changed", "vorlixsync", "sync", "old"))

    def test_update_tool_same_text(self):
        self.loop(Scenario("sync, same", "vorlixsync", "sync", "new"))

    def test_update_tool_no_file1(self):
        self.loop(Scenario("sync, none", "vorlixsync", "sync", None))

    def test_compare_mode_starting_the_tool_directly(self):
        # A shell that is not POSIX never sees a name that is not plain: the
        # tool is started directly.
        for target in ("vorlix", "vorlixsync"):
            self.loop(Scenario(f"compare, direct start, {target}", target, "compare", "old",
                               stem="m x", shell="/usr/bin/fish"))

    def test_an_output_that_may_be_the_source_is_never_written(self):
        # Whether the output name designates the source cannot be told: the
        # run ends before anything is created or truncated.
        for command, fault, name in (("direct", "vorlix:identity:1", "m.h"),
                                     ("compare", "vorlix:identity:1", "m.h__"),
                                     ("compare", "vorlix:identity:2", "m.h")):
            with self.subTest(command=command, fault=fault):
                work = os.path.join(self.root, "identity")
                scenario = Scenario("identity", "vorlix", command, "old")
                self.prepare(work, scenario)
                before = self.state(work)
                r, faults = self.run_once(work, scenario, fault)
                self.assertEqual([f[1] for f in faults], ["identity"])
                self.assertEqual(r.stderr, VORLIX.encode() + b': line 0 (BEGIN): output file '
                                 b'"%s": Permission denied\r\n' % name.encode())
                self.assertEqual(r.returncode, 1)
                self.assertEqual(self.state(work), before)

    def test_failed_existence_test_of_temporary_header_is_no_success(self):
        # Whether the tool acted is unknown, so the run cannot report success.
        work = os.path.join(self.root, "known")
        scenario = Scenario("compare, exist", "vorlix", "compare", "old")
        self.prepare(work, scenario)
        r, faults = self.run_once(work, scenario, "vorlix:exist:1")
        self.assertEqual([f[1] for f in faults], ["exist"])
        self.assertEqual(r.returncode, 1, "a failed existence test reported as success")


if __name__ == "__main__":
    VORLIX, VORLIXSYNC = sys.argv[1:3]
    if os.path.basename(VORLIX) != "vorlix" or \
            os.path.dirname(VORLIX) != os.path.dirname(VORLIXSYNC):
        sys.exit("the fault builds must be vorlix and vorlixsync in one directory")
    unittest.main(argv=sys.argv[:1])
