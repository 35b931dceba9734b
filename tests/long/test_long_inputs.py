"""Long inputs streamed through a pipe (no large file is written): the
generator's output is exact, a late diagnostic names the exact line, and its
peak memory is that of a run on a small source.

Run as: test_long_inputs.py VORLIX LINE_STREAM PEAK_MEMORY [--beyond-32-bits]
                           [--no-memory]
The run over more than 2^32 lines (a few seconds in a native Release build)
only happens with --beyond-32-bits; --no-memory leaves out the memory checks
(for builds other than Release, whose memory varies more from run to run,
and sanitizer builds, whose memory grows with their bookkeeping).
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import report_lines  # noqa: E402

VORLIX = LINE_STREAM = PEAK_MEMORY = None
BEYOND_32_BITS = False
CHECK_MEMORY = True
REPORT = report_lines.report(b"-", b"-")
CLOSING = b"\r\n#endif\r\n"
# Peak memory varies a little from run to run, whatever the input (by up to
# 128 KiB in a Release build: whether every page of a fixed buffer gets
# touched depends on how the pipe hands over the bytes); memory that grew
# with the input would be megabytes for these inputs.
RSS_SLACK_KIB = 256


class Digest:
    """The hash of a text given as (bytes, count) pieces, without building it."""

    def __init__(self, pieces):
        h = hashlib.sha256()
        length = 0
        for data, count in pieces:
            block = data * max(1, (1 << 20) // max(1, len(data)))
            per_block = len(block) // len(data) if data else 1
            left = count
            while data and left >= per_block:
                h.update(block)
                left -= per_block
            h.update(data * left)
            length += len(data) * count
        self.hexdigest = h.hexdigest()
        self.length = length


class LongInputs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="vorlix-long-")
        cls.addClassCleanup(shutil.rmtree, cls.dir)

    def stream(self, head, pairs, tail, options=(), keep=0):
        """Runs vorlix on HEAD, the repeated lines and TAIL from a pipe.
        Returns (status, stdout digest or the first `keep` bytes kept whole,
        peak RSS in KiB, stderr)."""
        head_path = os.path.join(self.dir, "head")
        tail_path = os.path.join(self.dir, "tail")
        with open(head_path, "wb") as f:
            f.write(head)
        with open(tail_path, "wb") as f:
            f.write(tail)
        argv = [LINE_STREAM, head_path]
        for count, line in pairs:
            argv += [str(count), line]
        argv.append(tail_path)
        producer = subprocess.Popen(argv, stdout=subprocess.PIPE)
        err_path = os.path.join(self.dir, "stderr")
        rss_path = os.path.join(self.dir, "rss")
        # Started through a symbolic link named vorlix, so that diagnostics
        # carry that name.
        link = os.path.join(self.dir, "vorlix")
        if not os.path.lexists(link):
            os.symlink(VORLIX, link)
        with open(err_path, "wb") as err:
            generator = subprocess.Popen([PEAK_MEMORY, rss_path, "vorlix", "-", *options],
                                         env={"PATH": self.dir}, stdin=producer.stdout,
                                         stdout=subprocess.PIPE, stderr=err, cwd=self.dir)
        producer.stdout.close()
        h = hashlib.sha256()
        kept = b""
        length = 0
        for block in iter(lambda: generator.stdout.read(1 << 20), b""):
            h.update(block)
            length += len(block)
            if keep:
                kept += block
        generator.stdout.close()
        status = generator.wait()
        producer.wait()
        with open(err_path, "rb") as f:
            stderr = f.read()
        with open(rss_path) as f:
            rss = int(f.read())
        out = kept if keep else (h.hexdigest(), length)
        return status, out, rss, stderr

    def small_rss(self, head, pairs, tail, options=()):
        """Peak memory for the same kind of source, cut down to about a MiB
        (enough to fill every buffer once)."""
        small = [(min(count, max(1, (1 << 20) // (len(line) + 1) // len(pairs))), line)
                 for count, line in pairs]
        return max(self.stream(head, small, tail, options)[2] for _ in range(3))

    def check(self, head, pairs, tail, expected_pieces, status=0, stderr=b""):
        got_status, (digest, length), rss, got_stderr = self.stream(head, pairs, tail)
        self.assertEqual((got_status, got_stderr), (status, stderr))
        expected = Digest([(REPORT, 1)] + expected_pieces)
        self.assertEqual(length, expected.length)
        self.assertEqual(digest, expected.hexdigest)
        # A busy machine now and then faults in more of the program's own
        # pages for one run; memory the run keeps shows in every run.
        self.check_memory(rss, head, pairs, tail,
                          again=lambda: self.stream(head, pairs, tail)[2])

    def check_memory(self, rss, head, pairs, tail, options=(), again=None):
        if not CHECK_MEMORY:
            return
        small = self.small_rss(head, pairs, tail, options)
        for _ in range(2 if again else 0):
            if rss <= small + RSS_SLACK_KIB:
                break
            rss = min(rss, again())
        self.assertLessEqual(rss, small + RSS_SLACK_KIB,
                             f"peak memory {rss} KiB against {small} KiB for a small source")

    def test_lines_of_19998_bytes(self):
        name = "v" * 19986
        export = "EXPORT int " + name + ";"
        plain = "x" * 19998
        self.assertEqual((len(export), len(plain)), (19998, 19998))
        declaration = b"\r\nextern int " + name.encode() + b";\r\n"
        self.check(b"\n", [(3000, export), (3000, plain)], b"",
                   [(declaration, 3000), (CLOSING, 1)])
        # One byte more at the very end is fatal; everything before it stays.
        self.check(b"\n", [(3000, export)], b"y" * 19999,
                   [(declaration, 3000)], status=1,
                   stderr=b"vorlix: line 0 (NR=3001): line too long: limit 20000\r\n")

    def test_lines_of_4000_words(self):
        words = "EXPORT int f(int" + " a," * 3996 + " b);"
        self.assertEqual(len(words.split()), 4000)
        declaration = b"\r\nextern " + words[len("EXPORT "):].encode() + b"\r\n"
        self.check(b"\n", [(2000, words)], b"", [(declaration, 2000), (CLOSING, 1)])
        too_many = ("EXPORT int f(int" + " a," * 3997 + " b);\n").encode()
        self.check(b"\n", [(2000, words)], too_many, [(declaration, 2000)], status=1,
                   stderr=b"vorlix: line 0 (NR=2002): Too many fields (LIMIT: 4000)\r\n")

    def test_200000_nested_blocks(self):
        self.check(b"\n#ifndef EXPORT\n", [(200_000, "#if A"), (200_000, "#endif")],
                   b"#endif\nEXPORT int after;\n",
                   [(b"\r\n\r\n", 1), (b"#if A\r\n", 200_000), (b"#endif\r\n", 200_000),
                    (b"\r\nextern int after;\r\n", 1), (CLOSING, 1)])

    def test_blocks_and_declarations_that_never_end(self):
        cases = [
            # (head, repeated line, its copy, what the head writes)
            # A block is copied behind two empty lines.
            (b"\n#ifndef EXPORT\n", "#if A", b"#if A\r\n", b"\r\n\r\n"),
            (b"\nEXPORT struct S {\n", "{ int a;", b"{ int a;\r\n", b"\r\n struct S {\r\n"),
            # A balance that runs away below zero never comes back either.
            (b"\nEXPORT struct S {\n", "}} x", b"}} x\r\n", b"\r\n struct S {\r\n"),
            (b"\nEXPORT int f(\n", "(a,", b"(a,\r\n", b"\r\nextern int f(\r\n"),
        ]
        for head, line, copy, start in cases:
            with self.subTest(line=line):
                self.check(head, [(2_000_000, line)], b"",
                           [(start, 1), (copy, 2_000_000), (CLOSING, 1)])

    def test_more_than_2_to_the_32_lines(self):
        if not BEYOND_32_BITS:
            self.skipTest("only in a native Release build without sanitizers")
        blank_lines = (1 << 32) + 3
        late = 2 + blank_lines + 1  # after line 1, the first export and the blank lines
        head = b"\nEXPORT int first;\n"
        tail = b"EXPORT int late;\nx\0y\n"
        status, out, rss, stderr = self.stream(head, [(blank_lines, "")], tail,
                                               options=["-L"], keep=1)
        expected = REPORT + b'\r\n#line 2 "-"\r\nextern int first;\r\n' + \
            b'\r\n#line %d "-"\r\nextern int late;\r\n' % late
        self.assertEqual((status, out), (1, expected))
        self.assertEqual(stderr, b"vorlix: line 0 (NR=%d): file is binary\r\n" % late)
        self.check_memory(rss, head, [(blank_lines, "")], tail, options=["-L"])


if __name__ == "__main__":
    VORLIX, LINE_STREAM, PEAK_MEMORY = sys.argv[1:4]
    BEYOND_32_BITS = "--beyond-32-bits" in sys.argv[4:]
    CHECK_MEMORY = "--no-memory" not in sys.argv[4:]
    unittest.main(argv=sys.argv[:1])
