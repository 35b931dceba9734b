"""CPack makes a .deb and a .tar.gz holding the programs, the man pages and
the CMake package.

Run as: test_package.py CPACK BUILD_DIR
"""
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest

import example_build as eb
from test_install import INSTALLED

CPACK = BUILD_DIR = None


def without_configuration_file(names):
    return [n for n in names if "vorlixTargets-" not in n]


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="vorlix-package-")
        eb.run([CPACK, "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"),
                "-B", cls.tmp, "-G", "DEB;TGZ"], cls.tmp, dict(os.environ))
        cls.files = sorted(n for n in os.listdir(cls.tmp) if not n.startswith("_"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def package(self, suffix):
        names = [n for n in self.files if n.endswith(suffix)]
        self.assertEqual(len(names), 1, self.files)
        return os.path.join(self.tmp, names[0])

    def test_tar_gz(self):
        path = self.package(".tar.gz")
        with tarfile.open(path) as archive:
            members = [m.name.split("/", 1)[1] for m in archive.getmembers() if m.isfile()]
        self.assertEqual(without_configuration_file(sorted(members)),
                         without_configuration_file(INSTALLED))

    @unittest.skipUnless(shutil.which("dpkg-deb"), "dpkg-deb is not installed")
    def test_deb(self):
        path = self.package(".deb")
        listing = subprocess.run(["dpkg-deb", "--contents", path], check=True,
                                 stdout=subprocess.PIPE).stdout.decode()
        members = sorted(line.split()[-1][len("./usr/"):] for line in listing.splitlines()
                         if line.startswith("-"))
        self.assertEqual(without_configuration_file(members),
                         without_configuration_file(INSTALLED))
        fields = subprocess.run(["dpkg-deb", "--field", path, "Package", "Section"],
                                check=True, stdout=subprocess.PIPE).stdout.decode()
        self.assertEqual(fields, "Package: vorlix\nSection: devel\n")


if __name__ == "__main__":
    CPACK, BUILD_DIR = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
