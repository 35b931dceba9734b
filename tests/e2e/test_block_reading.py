"""Reading the source in large blocks changes nothing: the header is the same
whether the source comes from a file or from a pipe that delivers a few bytes
at a time, and the word limit applies to exactly the lines whose words the
rules use, wherever they stand in the blocks.

Run as: test_block_reading.py VORLIX
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import block_sizes  # noqa: E402

VORLIX = None

BLOCK = block_sizes.SOURCE_BLOCK
TOO_MANY = "Too many fields (LIMIT: 4000)"
LINE = object()  # where a #line directive stands in line-number mode


def words(count):
    """count words joined by single blanks."""
    return " ".join(["w"] * count)


def filler(count, seed):
    """Ordinary code lines that no rule acts on, some of them near misses."""
    rng = random.Random(seed)
    pool = ["    x = y + 1;", "", "  ", "int helper(void) { return 0; }", "#if 0", "#endif",
            "// EXPORT in a comment", "  EXPORTED int no;", "static EXPORT int no2;",
            "#ifndef EXPORTS", "\t#ifndefX", "E", "#", "x" * 63, "y" * 200]
    return [rng.choice(pool) for _ in range(count)]


# Export forms: the source lines and the header lines they give.
FORMS = [
    (["#ifndef EXPORT", "#define WIDGET_MAX 10", "#if 1", "typedef int widget_id;", "#endif",
      "EXPORT int inner;", "#endif"],
     ["", LINE, "", "#define WIDGET_MAX 10", "#if 1", "typedef int widget_id;", "#endif",
      " int inner;"]),
    (["EXPORT", '#include "list.h"'],
     ["", LINE, "", "#ifndef LIST_H", '#include "list.h"', "#endif"]),
    (["EXPORT // needed", "#include <stdlib.h>"], ["", LINE, "", "#include <stdlib.h>"]),
    (["EXPORT /* macro */", "#define MAX(a, b) \\", "    ((a) > (b) ? (a) : (b))"],
     ["", LINE, "", "#define MAX(a, b) \\", "    ((a) > (b) ? (a) : (b))"]),
    (["EXPORT int counter = 0;"], ["", LINE, "extern int counter ;"]),
    (["EXPORT int f(int a,", "          int b)", "{", "    return a + b;", "}"],
     ["", LINE, "extern int f(int a,", "          int b);"]),
    (["EXPORT struct Pair {", "    int a, b;", "};"],
     ["", LINE, " struct Pair {", "    int a, b;", "};"]),
    (["\tEXPORT   const int   LIMIT = 10;   // upper bound"],
     ["", LINE, " const int LIMIT = 10; // upper bound"]),
    (["EXPORT inline int square(int v)", "{", "    return v * v;", "}"],
     ["", LINE, " inline int square(int v)", "{", "    return v * v;", "}"]),
    (["EXPORT X& operator=(const X&)"], ["", LINE, "extern X& operator=(const X&);"]),
    (["EXPORT extern int x;"], ["", LINE, " extern int x;"]),
    (["EXPORT int g(void); // doc"], ["", LINE, "extern int g(void);"]),
    (["EXPORT template <class T>", "T max2(T a, T b) { return a > b ? a : b; }"],
     ["", LINE, " template <class T>", "T max2(T a, T b) { return a > b ? a : b; }"]),
]

COMMENT = (["/* widget.c - widgets", " * built from widget.cpp", " */", "// see widget.c", ""],
           ["/* widget.h - widgets", " * built from widget.h", " */", "// see widget.h"])


def realistic(rounds, seed, runs=(0, 1, 3, 50, 400)):
    """Source lines and (header lines, line number) pairs of every export form,
    with runs of ordinary code between them."""
    rng = random.Random(seed)
    source, body = list(COMMENT[0]), [(line, 0) for line in COMMENT[1]]
    for r in range(rounds):
        for form_source, form_header in FORMS:
            source += filler(rng.choice(runs), rng.random())
            number = len(source) + 1
            source += form_source
            body += [(line, number) for line in form_header]
    source += filler(20, seed)
    return source, body


def header_bytes(guard, body, source_name=None, text_after=()):
    """The header: guard lines, body (with #line directives when source_name
    is given), closing lines; every line ends in CR LF."""
    lines = [f"#ifndef {guard}", f"#define {guard}", ""]
    for line, number in body:
        if line is LINE:
            if source_name is not None:
                lines.append(f'#line {number} "{source_name}"')
        else:
            lines.append(line)
    lines += list(text_after)
    return "".join(line + "\r\n" for line in lines).encode()


def closed(guard, body, source_name=None):
    return header_bytes(guard, body, source_name, ["", "#endif"])


def crlf(lines):
    return "".join(line + "\r\n" for line in lines).encode()


class BlockReading(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vorlix-blocks-")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def from_file(self, data, *options):
        with open(self.path("m.c"), "wb") as f:
            f.write(data)
        r = subprocess.run(["vorlix", "m.c", *options], executable=VORLIX, cwd=self.dir,
                           capture_output=True, stdin=subprocess.DEVNULL, timeout=60)
        return r, self.read("m.h")

    def from_pipe(self, data, *options, seed=0, pause_every=0):
        """Source name p=m.c reads standard input; the header is p=m.h."""
        read_end, fd = os.pipe()
        p = subprocess.Popen(["vorlix", "p=m.c", *options], executable=VORLIX, cwd=self.dir,
                             stdin=read_end, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        os.close(read_end)
        rng = random.Random(seed)

        def feed():
            at = writes = 0
            try:
                while at < len(data):
                    size = rng.randint(1, 7) if pause_every else rng.choice(
                        [1, 3, 7, 4096, BLOCK - 1, BLOCK + 1, 3 * BLOCK])
                    at += os.write(fd, data[at:at + size])
                    writes += 1
                    if pause_every and writes % pause_every == 0:
                        time.sleep(0.001)
            except BrokenPipeError:
                pass
            os.close(fd)

        writer = threading.Thread(target=feed)
        writer.start()
        out, err = p.communicate(timeout=60)
        writer.join(timeout=60)
        return subprocess.CompletedProcess(p.args, p.returncode, out, err), self.read("p=m.h")

    def test_small_source_in_tiny_pipe_writes_gives_the_file_header(self):
        source, body = realistic(1, seed=1, runs=(0, 1, 2))
        data = crlf(source)
        for options, file_name, pipe_name in ([(), None, None], [("-L",), "m.c", "p=m.c"]):
            with self.subTest(options=options):
                r, header = self.from_file(data, *options)
                self.assertEqual((r.returncode, r.stderr), (0, b""))
                self.assertEqual(header, closed("M_H", body, file_name))
                r, header = self.from_pipe(data, *options, seed=2, pause_every=3)
                self.assertEqual((r.returncode, r.stderr), (0, b""))
                self.assertEqual(header, closed("P_M_H", body, pipe_name))

    def test_source_of_many_blocks_from_file_and_pipe(self):
        source, body = realistic(12, seed=3)
        data = crlf(source)
        self.assertGreater(len(data), 3 * BLOCK)
        for pipe_seed, pause_every in ((4, 0), (5, 0), (6, 400)):
            with self.subTest(pipe_seed=pipe_seed, pause_every=pause_every):
                r, header = self.from_pipe(data, "-L", seed=pipe_seed, pause_every=pause_every)
                self.assertEqual((r.returncode, r.stderr), (0, b""))
                self.assertEqual(header, closed("P_M_H", body, "p=m.c"))
        r, header = self.from_file(data, "-L")
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertEqual(header, closed("M_H", body, "m.c"))

    def test_word_limit_applies_to_the_lines_whose_words_are_used(self):
        over = words(4001)  # 8001 bytes
        spaced = "  ".join(["w"] * 4000)  # 4000 words in 11999 bytes: never fatal
        lead = ["", "int a;"]
        cases = [
            # (name, lines after the lead, header body, line number of a fatal line)
            ("plain line", [over], [], 3),
            ("indented", ["\t " + over], [], 3),
            ("export line", ["EXPORT " + words(4000)], [], 3),
            ("after a bare EXPORT", ["EXPORT", over], ["", ""], 4),
            ("inside an export block", ["#ifndef EXPORT", over, "#endif"], ["", ""], 4),
            ("after blocks of ordinary lines", filler(30000, 7) + [over], [], 30003),
            ("4000 words", [spaced, "EXPORT int x;"], ["", "extern int x;"], None),
            ("in a keyword declaration", ["EXPORT struct S {", over, "};", "EXPORT int y;"],
             ["", " struct S {", over, "};", "", "extern int y;"], None),
            ("in extern parentheses", ["EXPORT int f(int a,", over, "int b)", "EXPORT int y;"],
             ["", "extern int f(int a,", over, "int b);", "", "extern int y;"], None),
            ("in a directive continuation", ["EXPORT", "#define A \\", over, "EXPORT int y;"],
             ["", "", "#define A \\", over, "", "extern int y;"], None),
        ]
        for name, lines, body, fatal_at in cases:
            with self.subTest(name):
                data = crlf(lead + lines)
                r, header = self.from_file(data)
                body_pairs = [(line, 0) for line in body]
                if fatal_at is None:
                    self.assertEqual((r.returncode, r.stderr), (0, b""))
                    self.assertEqual(header, closed("M_H", body_pairs))
                else:
                    self.assertEqual(r.returncode, 1)
                    self.assertEqual(r.stderr,
                                     f"vorlix: line 0 (NR={fatal_at}): {TOO_MANY}\r\n".encode())
                    self.assertEqual(header, header_bytes("M_H", body_pairs))

    def test_word_limit_in_the_leading_comment(self):
        over = words(4001)
        cases = [
            ("copied // line", ["// m.c", "// " + over, "int x;"], True, ["// m.h"]),
            ("copied block comment line", ["/* m.c", over, "*/", ""], True, ["/* m.h"]),
            ("line that ends the copy", ["// m.c", over, "EXPORT int x;"], False,
             ["// m.h", "", "extern int x;"]),
        ]
        for name, lines, fatal, body in cases:
            with self.subTest(name):
                r, header = self.from_file(crlf(lines))
                body_pairs = [(line, 0) for line in body]
                if fatal:
                    self.assertEqual(r.returncode, 1)
                    self.assertEqual(r.stderr, f"vorlix: line 0 (BEGIN): {TOO_MANY}\r\n".encode())
                    self.assertEqual(header, header_bytes("M_H", body_pairs))
                else:
                    self.assertEqual((r.returncode, r.stderr), (0, b""))
                    self.assertEqual(header, closed("M_H", body_pairs))


if __name__ == "__main__":
    VORLIX = os.path.abspath(sys.argv.pop(1))
    unittest.main()
