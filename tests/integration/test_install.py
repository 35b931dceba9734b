"""`cmake --install` into a prefix puts the programs, the man pages, the
CMake package, the make include file, the lines for Meson and the Bazel rule
in place, and nothing else; the other integration tests build with this
installed copy.

Run as: test_install.py CMAKE BUILD_DIR PREFIX
"""
import os
import shutil
import subprocess
import sys
import unittest

import example_build as eb

CMAKE = BUILD_DIR = PREFIX = None
INSTALLED = sorted([
    "bin/vorlix",
    "bin/vorlixadopt",
    "bin/vorlixstep",
    "bin/vorlixsync",
    "lib/cmake/vorlix/VorlixCheckHeaders.cmake",
    "lib/cmake/vorlix/VorlixGenerateHeaders.cmake",
    "lib/cmake/vorlix/VorlixNames.cmake",
    "lib/cmake/vorlix/VorlixProjectChecks.cmake",
    "lib/cmake/vorlix/VorlixStep.cmake",
    "lib/cmake/vorlix/VorlixUmbrella.cmake",
    "lib/cmake/vorlix/vorlixConfig.cmake",
    "lib/cmake/vorlix/vorlixConfigVersion.cmake",
    "lib/cmake/vorlix/vorlixTargets-release.cmake",
    "lib/cmake/vorlix/vorlixTargets.cmake",
    "share/man/man1/vorlix.1",
    "share/man/man1/vorlixadopt.1",
    "share/man/man1/vorlixstep.1",
    "share/man/man1/vorlixsync.1",
    "share/vorlix/bazel/vorlix.bzl",
    "share/vorlix/meson/vorlix.meson",
    "share/vorlix/vorlix.mk",
])


def files_under(top):
    return sorted(os.path.relpath(os.path.join(d, n), top)
                  for d, _, names in os.walk(top) for n in names)


class Install(unittest.TestCase):
    def test_install_into_a_prefix(self):
        shutil.rmtree(PREFIX, ignore_errors=True)
        env = eb.environment_without_vorlixsync()
        eb.run([CMAKE, "--install", BUILD_DIR, "--prefix", PREFIX],
               BUILD_DIR, env)
        installed = files_under(PREFIX)
        # The targets file of the configuration built: release unless chosen otherwise.
        expected = [n for n in INSTALLED if "Targets-" not in n]
        self.assertEqual([n for n in installed if "Targets-" not in n], expected)
        self.assertEqual(len([n for n in installed if "vorlixTargets-" in n]), 1)
        for program in ("vorlix", "vorlixsync", "vorlixstep", "vorlixadopt"):
            self.assertTrue(os.access(os.path.join(PREFIX, "bin", program), os.X_OK))
        # The installed vorlixsync works: its usage lines and status 1.
        r = subprocess.run([os.path.join(PREFIX, "bin", "vorlixsync")], stdout=subprocess.PIPE)
        self.assertEqual((r.returncode, r.stdout.split(b"\r\n")[0]),
                         (1, b"Usage: vorlixsync file1 file2   compares file1 and file2"))


if __name__ == "__main__":
    CMAKE = sys.argv[1]
    BUILD_DIR, PREFIX = (os.path.abspath(p) for p in sys.argv[2:4])
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
