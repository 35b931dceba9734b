"""Configuring without GoogleTest and Python names what is missing and
leaves out the tests that need them; the programs still build.

Run as: test_optional_tools.py CMAKE CTEST SOURCE_DIR
"""
import os
import shutil
import sys
import tempfile
import unittest

import example_build as eb

CMAKE = CTEST = SOURCE_DIR = None


class OptionalTools(unittest.TestCase):
    def test_configure_without_test_tools(self):
        build_dir = tempfile.mkdtemp(prefix="vorlix-notools-")
        try:
            out = eb.run([CMAKE, "-S", SOURCE_DIR, "-B", build_dir,
                          "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
                          "-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON"], build_dir, dict(os.environ))
            flat = " ".join(out.split())
            self.assertIn("GoogleTest was not found (Debian: apt-get install libgtest-dev): "
                          "the unit tests are left out.", flat)
            self.assertIn("Python 3 was not found (Debian: apt-get install python3): the "
                          "golden, end-to-end and integration tests are left out.", flat)
            listing = eb.run([CTEST, "-N", "--test-dir", build_dir], build_dir,
                             dict(os.environ))
            self.assertIn("Total Tests: 0", listing)
            targets = eb.run([CMAKE, "--build", build_dir, "--target", "help"], build_dir,
                             dict(os.environ))
            self.assertIn("vorlix", targets)
            self.assertNotIn("unit_tests", targets)
        finally:
            shutil.rmtree(build_dir)


if __name__ == "__main__":
    CMAKE, CTEST, SOURCE_DIR = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
