"""CPack makes a .zip of the Windows programs; the programs unpacked from it
run on their own (no DLL beyond the system's) and write a header.

Run as: test_windows_package.py CPACK BUILD_DIR EMULATOR...
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import report_lines  # noqa: E402

CPACK = BUILD_DIR = None
EMULATOR = []
PACKED = sorted([
    "bin/vorlix.exe",
    "bin/vorlixadopt.exe",
    "bin/vorlixstep.exe",
    "bin/vorlixsync.exe",
    "lib/cmake/vorlix/VorlixCheckHeaders.cmake",
    "lib/cmake/vorlix/VorlixGenerateHeaders.cmake",
    "lib/cmake/vorlix/VorlixNames.cmake",
    "lib/cmake/vorlix/VorlixProjectChecks.cmake",
    "lib/cmake/vorlix/VorlixStep.cmake",
    "lib/cmake/vorlix/VorlixUmbrella.cmake",
    "lib/cmake/vorlix/vorlixConfig.cmake",
    "lib/cmake/vorlix/vorlixConfigVersion.cmake",
    "lib/cmake/vorlix/vorlixTargets.cmake",
    "share/man/man1/vorlix.1",
    "share/man/man1/vorlixadopt.1",
    "share/man/man1/vorlixstep.1",
    "share/man/man1/vorlixsync.1",
    "share/vorlix/bazel/vorlix.bzl",
    "share/vorlix/meson/vorlix.meson",
    "share/vorlix/vorlix.mk",
])


class WindowsPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="vorlix-zip-")
        r = subprocess.run([CPACK, "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"),
                            "-B", cls.tmp, "-G", "ZIP"], cwd=cls.tmp,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if r.returncode != 0:
            raise AssertionError("cpack failed:\n" + r.stdout.decode(errors="replace"))
        names = [n for n in os.listdir(cls.tmp) if n.endswith(".zip")]
        assert len(names) == 1, os.listdir(cls.tmp)
        cls.archive = os.path.join(cls.tmp, names[0])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_members(self):
        with zipfile.ZipFile(self.archive) as z:
            members = sorted(n.split("/", 1)[1] for n in z.namelist() if not n.endswith("/"))
        self.assertTrue(os.path.basename(self.archive).endswith("-win32.zip"), self.archive)
        # The targets file of the configuration built, whichever it is.
        self.assertEqual([n for n in members if "vorlixTargets-" not in n], PACKED)
        self.assertEqual(len([n for n in members if "vorlixTargets-" in n]), 1)

    def test_unpacked_programs_run(self):
        unpacked = os.path.join(self.tmp, "unpacked")
        with zipfile.ZipFile(self.archive) as z:
            z.extractall(unpacked)
        (top,) = os.listdir(unpacked)
        bin_dir = os.path.join(unpacked, top, "bin")
        work = os.path.join(self.tmp, "work")
        os.mkdir(work)
        with open(os.path.join(work, "m.c"), "wb") as f:
            f.write(b"/* m */\n\nEXPORT int twice(int x)\n{\n  return 2 * x;\n}\n")
        r = subprocess.run(EMULATOR + [os.path.join(bin_dir, "vorlix.exe"), "m.c"], cwd=work,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, report_lines.report(b"m.c", b"m.h"), b""))
        with open(os.path.join(work, "m.h"), "rb") as f:
            self.assertEqual(f.read(), b"#ifndef M_H\r\n#define M_H\r\n\r\n/* m */\r\n\r\n"
                                       b"extern int twice(int x);\r\n\r\n#endif\r\n")
        r = subprocess.run(EMULATOR + [os.path.join(bin_dir, "vorlixsync.exe")], cwd=work,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(r.returncode, 1)
        self.assertTrue(r.stdout.startswith(b"Usage: vorlixsync file1 file2"), r.stdout)


if __name__ == "__main__":
    split = sys.argv.index("--")
    CPACK, BUILD_DIR = sys.argv[1], os.path.abspath(sys.argv[2])
    EMULATOR = sys.argv[3:split]
    unittest.main(argv=sys.argv[:1] + sys.argv[split + 1:], verbosity=2)
