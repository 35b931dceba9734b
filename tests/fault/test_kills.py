"""Kills: SIGKILL or SIGTERM at random moments of `vorlix -C` on a source of
megabytes and of vorlixsync on two large files leave the existing header
intact (the same bytes and modification time) or completely replaced; the
source and the candidate text are never damaged. A temporary header left
behind is fine. A kill of direct mode leaves the old header or new lines
only, never an old tail.

Run as: test_kills.py VORLIX VORLIXSYNC [SEED] [TEST...]
(TEST such as Kills.test_vorlixsync_killed: only those tests)
"""
import ctypes
import hashlib
import os
import random
import signal
import subprocess
import sys
import time
import unittest

# The e2e tests' directory fixture: a temporary directory with vorlixsync on PATH.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
import program_dir  # noqa: E402
from program_dir import ProgramDir  # noqa: E402

VORLIX = VORLIXSYNC = None
SEED = None
KILLS = 40
OLD = 1_000_000_000
MIB = 1 << 20


def make_source(size, tag):
    """Ordinary code with about one line in thirty exported."""
    body = []
    i = 0
    total = 0
    while total < size:
        if i % 30 == 0:
            line = b"EXPORT int %s_%07d(int a, int b)\n" % (tag, i)
        else:
            line = b"    total += compute(%d, values[%d]) * factor; /* plain code */\n" % (i, i)
        body.append(line)
        total += len(line)
        i += 1
    return b"".join(body)


def become_subreaper():
    """Makes the orphans of a killed run this process's children (Linux), so
    that it can wait for them: an init that reaps them late would keep a
    finished run's process group alive for seconds."""
    try:
        set_child_subreaper = 36
        return ctypes.CDLL(None, use_errno=True).prctl(set_child_subreaper, 1, 0, 0, 0) == 0
    except (AttributeError, OSError):
        return False


def wait_for_group(pgid):
    """Reaps the processes of the group that are this process's children;
    the others of a killed run become its children when their parents end."""
    while True:
        try:
            os.waitpid(-pgid, 0)
        except ChildProcessError:
            return


def digest(path):
    h = hashlib.sha1()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(MIB), b""):
            h.update(block)
    return h.hexdigest()


class Kills(ProgramDir):
    @classmethod
    def setUpClass(cls):
        cls.random = random.Random(SEED)
        print(f"kill moments from seed {SEED}", file=sys.stderr)
        cls.subreaper = become_subreaper()

    def put(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        os.utime(self.path(name), (OLD, OLD))

    def stamp(self, name):
        return digest(self.path(name)), os.stat(self.path(name)).st_mtime_ns

    def timed_run(self, argv):
        start = time.monotonic()
        r = subprocess.run(argv, cwd=self.dir, env=self.env, capture_output=True)
        self.assertIn(r.returncode, (0, 1), r)
        return time.monotonic() - start

    def kill_at_random(self, argv, duration):
        """Starts argv in a group of its own and kills it after a random part
        of its run time, by SIGKILL or SIGTERM, sometimes with its children;
        returns when no process of the group is left."""
        delay = self.random.uniform(0, duration * 1.1)
        sig = self.random.choice((signal.SIGKILL, signal.SIGTERM))
        whole_group = self.random.random() < 0.5
        process = subprocess.Popen(argv, cwd=self.dir, env=self.env, start_new_session=True,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(delay)
        try:
            if whole_group:
                os.killpg(process.pid, sig)
            else:
                os.kill(process.pid, sig)
        except ProcessLookupError:
            pass
        process.wait()
        # A tool started before the kill runs to its end; wait for it.
        if self.subreaper:
            wait_for_group(process.pid)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            try:
                os.killpg(process.pid, 0)
            except ProcessLookupError:
                return
            time.sleep(0.005)
        self.fail("processes of a killed run still alive after a minute")

    def test_compare_mode_killed(self):
        # Sources of 8 MiB: the generator writes a temporary header of three
        # output blocks for about half of the run, the rest is the shell and
        # vorlixsync; the kills land in both.
        sources = [make_source(8 * MIB, b"a"), make_source(8 * MIB, b"b")]
        headers = []
        for source in sources:
            self.put("m.c", source)
            r = subprocess.run([VORLIX, "m.c"], cwd=self.dir, env=self.env,
                               capture_output=True)
            self.assertEqual(r.returncode, 0, r)
            headers.append(self.stamp("m.h")[0])
        os.unlink(self.path("m.h"))
        self.put("m.c", sources[0])
        self.timed_run([VORLIX, "m.c", "-C"])
        self.put("m.c", sources[1])
        duration = self.timed_run([VORLIX, "m.c", "-C"])
        self.assertEqual(self.stamp("m.h")[0], headers[1])
        current = 1  # which source the existing header was made from
        replaced = 0
        for kill in range(KILLS):
            wanted = 1 - current
            self.put("m.c", sources[wanted])
            os.utime(self.path("m.h"), (OLD, OLD))
            source = self.stamp("m.c")
            before = self.stamp("m.h")
            self.kill_at_random([VORLIX, "m.c", "-C"], duration)
            with self.subTest(kill=kill):
                self.assertEqual(self.stamp("m.c"), source)
                after = self.stamp("m.h")
                if after != before:
                    self.assertEqual(after[0], headers[wanted], "header neither old nor new")
                    current = wanted
                    replaced += 1
                left = set(os.listdir(self.dir)) - {".bin"}
                self.assertLessEqual(left, {"m.c", "m.h", "m.h__"})
        print(f"{KILLS - replaced} kills left the old header, {replaced} found it replaced",
              file=sys.stderr)

    def test_direct_mode_killed(self):
        # Direct mode writes the header itself: a kill leaves the old file
        # (before the first write) or new lines only, never an old tail.
        new_source = make_source(24 * MIB, b"a")
        old_source = make_source(25 * MIB, b"b")  # other names, and more of them
        self.put("m.c", old_source)
        self.timed_run([VORLIX, "m.c"])
        with open(self.path("m.h"), "rb") as f:
            old_header = f.read()
        self.put("m.c", new_source)
        duration = self.timed_run([VORLIX, "m.c"])
        with open(self.path("m.h"), "rb") as f:
            new_header = f.read()
        self.assertGreater(len(old_header), len(new_header))
        for kill in range(KILLS):
            self.put("m.h", old_header)
            self.kill_at_random([VORLIX, "m.c"], duration)
            with self.subTest(kill=kill):
                with open(self.path("m.h"), "rb") as f:
                    header = f.read()
                if header != old_header:
                    self.assertEqual(header, new_header[:len(header)], "not a prefix of the new text")

    def test_vorlixsync_killed(self):
        size = 32 * MIB
        texts = [b"x" * (size - 1) + b"1", b"x" * (size - 1) + b"2"]
        names = [hashlib.sha1(t).hexdigest() for t in texts]
        self.put("file1", texts[0])
        self.put("file2", texts[1])
        duration = self.timed_run([VORLIXSYNC, "file1", "file2"])
        current = 1
        for kill in range(KILLS):
            same = kill % 4 == 3  # now and then the same text, which deletes file2
            wanted = current if same else 1 - current
            os.utime(self.path("file1"), (OLD, OLD))
            self.put("file2", texts[wanted])
            before = self.stamp("file1")
            self.kill_at_random([VORLIXSYNC, "file1", "file2"], duration)
            with self.subTest(kill=kill, same=same):
                after = self.stamp("file1")
                if after != before:
                    self.assertFalse(same, "file1 changed although the text is the same")
                    self.assertEqual(after[0], names[wanted], "file1 neither old nor new")
                    current = wanted
                if os.path.exists(self.path("file2")):
                    self.assertEqual(self.stamp("file2")[0], names[wanted])
                    self.assertEqual(after, before, "file2 left beside a replaced file1")
                left = set(os.listdir(self.dir)) - {".bin"}
                self.assertLessEqual(left, {"file1", "file2"})


if __name__ == "__main__":
    VORLIX, VORLIXSYNC = sys.argv[1:3]
    program_dir.VORLIXSYNC = os.path.abspath(VORLIXSYNC)
    rest = sys.argv[3:]
    SEED = int(rest.pop(0)) if rest and rest[0].isdigit() else random.randrange(1 << 30)
    unittest.main(argv=sys.argv[:1] + rest)
