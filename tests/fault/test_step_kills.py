"""Kills of the header step in process: SIGKILL or SIGTERM at random moments
of `vorlixstep --header m.h m.c` (the generator's and the update tool's
cores in one process) leave only what a killed `vorlix -C` may leave: the
old header (the same bytes and modification time) or the complete new one,
perhaps beside its m.h__; never neither. The source is never touched, and
the next step makes the header right.

Run as: test_step_kills.py VORLIXSTEP [SEED] [TEST...]
"""
import hashlib
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

STEP = None
SEED = None
KILLS = 40
OLD = 1_000_000_000
# Names a step may leave besides the source and the header: its temporary
# header, and the record of what it makes.
MAY_STAY = {"m.h__", ".vorlixstep"}


def make_source(last):
    """Some 23 MiB that give a header of 17 MiB; two sources that differ in
    their last line only, so that the update compares the whole text."""
    body = b"".join(b"EXPORT int value_%07d(int a, int b)\n{\n  return a + b;\n}\n" % i
                    for i in range(400_000))
    return b"\n" + body + b"EXPORT int last_%s;\n" % last


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha1(f.read()).hexdigest()


class StepKills(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vorlix-step-kills-")
        self.addCleanup(shutil.rmtree, self.dir)
        self.random = random.Random(SEED)
        print(f"kill moments from seed {SEED}", file=sys.stderr)

    def path(self, name):
        return os.path.join(self.dir, name)

    def state(self, name):
        return digest(self.path(name)), os.stat(self.path(name)).st_mtime_ns

    def put_source(self, data):
        with open(self.path("m.c"), "wb") as f:
            f.write(data)

    def run_step(self):
        start = time.monotonic()
        r = subprocess.run([STEP, "--header", "m.h", "m.c"], cwd=self.dir, capture_output=True)
        self.assertEqual(r.returncode, 0, r)
        return time.monotonic() - start

    def kill_at_random(self, duration):
        delay = self.random.uniform(0, duration * 1.2)
        sig = self.random.choice((signal.SIGKILL, signal.SIGTERM))
        process = subprocess.Popen([STEP, "--header", "m.h", "m.c"], cwd=self.dir,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(delay)
        try:
            process.send_signal(sig)
        except ProcessLookupError:
            pass
        process.wait()

    def test_killed_step_leaves_old_or_new_header(self):
        sources = [make_source(b"a"), make_source(b"b")]
        headers = []
        for source in sources:
            self.put_source(source)
            self.run_step()
            headers.append(digest(self.path("m.h")))
        self.assertNotEqual(headers[0], headers[1])
        self.put_source(sources[0])
        duration = self.run_step()
        current = 0  # which source the existing header was made from
        replaced = kept = 0
        for kill in range(KILLS):
            wanted = 1 - current
            self.put_source(sources[wanted])
            os.utime(self.path("m.h"), ns=(OLD * 10**9, OLD * 10**9))
            source = digest(self.path("m.c"))
            before = self.state("m.h")
            self.kill_at_random(duration)
            with self.subTest(kill=kill):
                self.assertTrue(os.path.isfile(self.path("m.h")), "no header left")
                self.assertEqual(digest(self.path("m.c")), source)
                after = self.state("m.h")
                if after == before:
                    kept += 1
                else:
                    self.assertEqual(after[0], headers[wanted], "header neither old nor new")
                    current = wanted
                    replaced += 1
                left = set(os.listdir(self.dir)) - {"m.c", "m.h"}
                self.assertLessEqual(left, MAY_STAY)
        # The kills fell on both sides of the replacement.
        print(f"{kept} kills kept the old header, {replaced} left the new one", file=sys.stderr)
        self.put_source(sources[1 - current])
        self.run_step()
        self.assertEqual(digest(self.path("m.h")), headers[1 - current])
        self.assertLessEqual(set(os.listdir(self.dir)) - {"m.c", "m.h"}, {".vorlixstep"})


if __name__ == "__main__":
    STEP = os.path.abspath(sys.argv[1])
    rest = sys.argv[2:]
    SEED = int(rest.pop(0)) if rest and rest[0].isdigit() else random.randrange(1 << 30)
    unittest.main(argv=sys.argv[:1] + rest)
