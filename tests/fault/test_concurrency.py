"""Concurrency: a reader that opens and reads the header in a tight loop
never finds it missing or torn while vorlixsync replaces it or `vorlix -C`
regenerates it with alternating text, a fixed number of times; sixteen
generator runs for different sources in one directory at once do not
disturb each other.

Run as: test_concurrency.py VORLIX VORLIXSYNC HEADER_READER
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

# The e2e tests' directory fixture: a temporary directory with vorlixsync on PATH.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
import program_dir  # noqa: E402
from program_dir import ProgramDir  # noqa: E402
import report_lines  # noqa: E402

VORLIX = VORLIXSYNC = READER = None
REPLACEMENTS = 100


def make_source(tag, exports):
    lines = [b"/* %s.c - a module */\n" % tag, b"\n"]
    for i in range(exports):
        lines.append(b"EXPORT int %s_%05d = %d;\n" % (tag, i, i))
    return b"".join(lines)


class Concurrency(ProgramDir):
    def write(self, name, data):
        # Whole or not at all, so no run reads a half-written source.
        with open(self.path(name + ".part"), "wb") as f:
            f.write(data)
        os.replace(self.path(name + ".part"), self.path(name))

    def generate(self, name, source):
        """The header a run on its own writes for this source."""
        work = tempfile.mkdtemp(dir=self.dir)
        with open(os.path.join(work, name), "wb") as f:
            f.write(source)
        r = subprocess.run([VORLIX, name], cwd=work, env=self.env, capture_output=True)
        self.assertEqual(r.returncode, 0, r)
        header = name.rsplit(".", 1)[0] + ".h"
        with open(os.path.join(work, header), "rb") as f:
            text = f.read()
        shutil.rmtree(work)
        return text

    def start_reader(self, header, texts):
        for i, text in enumerate(texts):
            with open(self.path(f".text{i}"), "wb") as f:
                f.write(text)
        reader = subprocess.Popen(
            [READER, self.path(header)] + [self.path(f".text{i}") for i in range(len(texts))],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(reader.stdout.readline(), b"ready\n")
        return reader

    def finish_reader(self, reader):
        reader.send_signal(signal.SIGUSR1)
        out, err = reader.communicate(timeout=300)
        self.assertEqual((reader.returncode, err), (0, b""), out)
        faults, seen = out.split(b" seen ")
        self.assertEqual(faults, b"missing 0 torn 0")
        seen = seen.split()
        # The reads overlapped the replacements: they found both texts.
        self.assertTrue(all(int(count) > 0 for count in seen), out)

    def test_reader_while_vorlixsync_replaces(self):
        texts = [self.generate("m.c", make_source(b"a", 4000)),
                 self.generate("m.c", make_source(b"b", 4000))]
        self.write("m.h", texts[0])
        reader = self.start_reader("m.h", texts)
        for replacement in range(1, REPLACEMENTS + 1):
            self.write("m.h__", texts[replacement % 2])
            r = subprocess.run([VORLIXSYNC, "m.h", "m.h__"], cwd=self.dir,
                               capture_output=True)
            self.assertEqual((r.stdout, r.returncode), (b"m.h updated.\r\n", 0))
        self.finish_reader(reader)

    def test_reader_while_compare_mode_regenerates(self):
        sources = [make_source(b"a", 4000), make_source(b"b", 4000)]
        texts = [self.generate("m.c", s) for s in sources]
        self.write("m.c", sources[0])
        r = subprocess.run([VORLIX, "m.c", "-C"], cwd=self.dir, env=self.env,
                           capture_output=True)
        self.assertEqual(r.returncode, 0, r)
        reader = self.start_reader("m.h", texts)
        for replacement in range(1, REPLACEMENTS + 1):
            self.write("m.c", sources[replacement % 2])
            r = subprocess.run([VORLIX, "m.c", "-C"], cwd=self.dir, env=self.env,
                               capture_output=True)
            self.assertEqual((r.stderr, r.returncode), (b"", 0))
            self.assertTrue(r.stdout.endswith(b"m.h updated.\r\n"), r.stdout)
        self.finish_reader(reader)

    def test_sixteen_runs_in_one_directory(self):
        names = [f"s{i:02d}" for i in range(16)]
        versions = [[make_source(n.encode() + b"v%d" % v, 300 + 40 * i)
                     for i, n in enumerate(names)] for v in (0, 1)]
        expected = [[self.generate(n + ".c", versions[v][i]) for i, n in enumerate(names)]
                    for v in (0, 1)]
        for round_number in range(6):
            version = round_number % 2
            for i, n in enumerate(names):
                self.write(n + ".c", versions[version][i])
            compare = round_number < 5  # the last round in direct mode
            runs = [subprocess.Popen([VORLIX, n + ".c"] + (["-C"] if compare else []),
                                     cwd=self.dir, env=self.env, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE) for n in names]
            for i, (n, run) in enumerate(zip(names, runs)):
                out, err = run.communicate(timeout=120)
                with self.subTest(round=round_number, source=n):
                    self.assertEqual((err, run.returncode), (b"", 0))
                    report = report_lines.report(f"{n}.c".encode(), f"{n}.h".encode())
                    if not compare:
                        tool = b""
                    elif round_number == 0:
                        tool = f"{n}.h__ {n}.h 0 2\r\n{n}.h created.\r\n".encode()
                    else:
                        tool = f"{n}.h updated.\r\n".encode()
                    self.assertEqual(out, report + tool)
                    with open(self.path(n + ".h"), "rb") as f:
                        self.assertEqual(f.read(), expected[version][i])
        left = sorted(f for f in os.listdir(self.dir) if not f.startswith("."))
        self.assertEqual(left, sorted([n + ".c" for n in names] + [n + ".h" for n in names]))


if __name__ == "__main__":
    VORLIX, VORLIXSYNC, READER = sys.argv[1:4]
    program_dir.VORLIXSYNC = os.path.abspath(VORLIXSYNC)
    unittest.main(argv=sys.argv[:1])
