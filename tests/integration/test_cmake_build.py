"""The example built with CMake and the installed package, from a clean build
directory in a checkout whose path holds a ".", with no vorlixsync on PATH:
only what changed is rebuilt.

Run as: test_cmake_build.py CMAKE PREFIX GENERATOR
"""
import os
import sys
import unittest

import example_build as eb

CMAKE = PREFIX = GENERATOR = None


class CMakeBuild(eb.CheckoutTest, eb.IncrementalChecks):
    TMP_PREFIX = "vorlix-cmake-"

    def setUp(self):
        super().setUp()
        self.source = os.path.join(self.checkout, "examples")
        self.build_dir = os.path.join(self.checkout, "build")

    def test_only_what_changed_is_rebuilt(self):
        eb.run([CMAKE, "-S", self.source, "-B", self.build_dir, "-G", GENERATOR,
                "-DCMAKE_PREFIX_PATH=" + PREFIX], self.tmp, self.env)
        header_dir = os.path.join(self.build_dir, "vorlix_headers", "sensor")

        def build():
            return eb.run([CMAKE, "--build", self.build_dir, "--verbose"], self.tmp, self.env)

        self.check_incremental(build, self.source, header_dir,
                               os.path.join(self.build_dir, "sensor"), self.checkout, self.env)
        # The guard comes from the file name, not from the checkout's directory.
        with open(os.path.join(header_dir, "ring.h"), "rb") as f:
            self.assertTrue(f.read().startswith(b"#ifndef RING_H\r\n#define RING_H\r\n"))


if __name__ == "__main__":
    CMAKE, PREFIX, GENERATOR = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
