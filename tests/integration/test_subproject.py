"""vorlix built inside another project with add_subdirectory: the function
uses the programs of the same build (no vorlixsync on PATH), only what
changed is rebuilt, and vorlix adds no tests, install rules or demo to the
project around it.

Run as: test_subproject.py CMAKE SOURCE_DIR
"""
import os
import shutil
import sys
import unittest

import example_build as eb

CMAKE = SOURCE_DIR = None
PROJECT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "subproject")


class Subproject(eb.CheckoutTest, eb.IncrementalChecks):
    TMP_PREFIX = "vorlix-subproject-"

    def test_same_build(self):
        build_dir = os.path.join(self.checkout, "build")
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        eb.run([CMAKE, "-S", PROJECT, "-B", build_dir] + generator +
               ["-DVORLIX_SOURCE_DIR=" + SOURCE_DIR,
                "-DEXAMPLE_DIR=" + os.path.join(self.checkout, "examples")], self.tmp, self.env)
        self.assertFalse(os.path.exists(os.path.join(build_dir, "vorlix", "CTestTestfile.cmake")))
        self.assertFalse(os.path.exists(os.path.join(build_dir, "CPackConfig.cmake")))
        targets = eb.run([CMAKE, "--build", build_dir, "--target", "help"], self.tmp, self.env)
        self.assertNotIn("demo", targets)
        eb.run([CMAKE, "--build", build_dir, "-j4", "--target", "vorlix", "vorlixsync",
                "vorlixstep"],
               self.tmp, self.env)

        def build():
            return eb.run([CMAKE, "--build", build_dir, "--verbose"], self.tmp, self.env)

        self.check_incremental(build, os.path.join(self.checkout, "examples"),
                               os.path.join(build_dir, "vorlix_headers", "sensor"),
                               os.path.join(build_dir, "sensor"), self.checkout, self.env)


if __name__ == "__main__":
    CMAKE, SOURCE_DIR = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
