"""An install with DESTDIR under a temporary root, then a project of its own
that finds the package there, asks for the headers and builds, with no
vorlixsync on PATH: with and without line directives.

Run as: test_consumer.py CMAKE BUILD_DIR [GENERATOR]
"""
import os
import re
import shutil
import sys
import tempfile
import unittest

import example_build as eb

CMAKE = BUILD_DIR = None
GENERATOR = []
PROJECT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "consumer")


class Consumer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="vorlix-consumer-")
        cls.env = eb.environment_without_vorlixsync()
        root = os.path.join(cls.tmp, "root")
        eb.run([CMAKE, "--install", BUILD_DIR, "--prefix", "/opt/vorlix"], BUILD_DIR,
               dict(cls.env, DESTDIR=root))
        cls.prefix = os.path.join(root, "opt", "vorlix")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def configure(self, checkout, build_dir, *options, check=True):
        return eb.run([CMAKE, "-S", PROJECT, "-B", build_dir] + GENERATOR +
                      ["-DCMAKE_PREFIX_PATH=" + self.prefix,
                       "-DEXAMPLE_DIR=" + os.path.join(checkout, "examples")] + list(options),
                      self.tmp, self.env, check=check)

    def build_and_run(self, build_dir):
        eb.run([CMAKE, "--build", build_dir], self.tmp, self.env)
        self.assertEqual(eb.run([os.path.join(build_dir, "sensor")], self.tmp, self.env),
                         eb.PROGRAM_OUTPUT)
        with open(os.path.join(build_dir, "vorlix_headers", "sensor", "ring.h"), "rb") as f:
            return f.read()

    def test_dotted_checkout_without_line_directives(self):
        checkout = eb.make_checkout(os.path.join(self.tmp, "plain"))
        build_dir = os.path.join(checkout, "build")
        self.configure(checkout, build_dir)
        header = self.build_and_run(build_dir)
        self.assertTrue(header.startswith(b"#ifndef RING_H\r\n#define RING_H\r\n"))
        self.assertNotIn(b"#line", header)

    def test_line_directives_name_the_source(self):
        parent = os.path.join(self.tmp, "lines")
        os.mkdir(parent)
        checkout = eb.make_checkout(parent, "checkout")
        if "." in os.path.dirname(os.path.join(checkout, "examples", "ring.c")):
            self.skipTest("the temporary directory holds a '.'")
        build_dir = os.path.join(checkout, "build")
        self.configure(checkout, build_dir, "-DWITH_LINES=ON")
        header = self.build_and_run(build_dir)
        ring = os.path.join(checkout, "examples", "ring.c")
        self.assertTrue(header.startswith(b"#ifndef RING_H\r\n"))
        lines = re.findall(rb'^#line (\d+) "([^"]*)"\r$', header, re.M)
        self.assertTrue(lines)
        self.assertEqual({name for _, name in lines}, {ring.encode()})
        with open(ring, "rb") as f:
            source = f.read().split(b"\n")
        # Each directive names the line of its EXPORT or of its #ifndef EXPORT.
        for number, _ in lines:
            self.assertRegex(source[int(number) - 1], rb"^(EXPORT|#ifndef EXPORT)\b", number)

    def test_line_directives_refused_in_a_dotted_checkout(self):
        checkout = eb.make_checkout(os.path.join(self.tmp, "dotted"))
        out = self.configure(checkout, os.path.join(checkout, "build"), "-DWITH_LINES=ON",
                             check=False)
        text = " ".join(out.split())
        self.assertIn(os.path.join(checkout, "examples", "ring.c") +
                      ': a directory of the absolute path holds ".", which vorlix would take '
                      "the guard symbol from", text)


if __name__ == "__main__":
    CMAKE, BUILD_DIR = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
