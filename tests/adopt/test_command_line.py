"""vorlixadopt -i replaces the source in one rename that keeps its
permissions, or leaves every file as it was; output that cannot be written
is a failure.

Run as: test_command_line.py VORLIXADOPT
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None
HEADER = b"#ifndef M_H\n#define M_H\n#define M_SIZE 4\nint m(void);\n#endif\n"
SOURCE = b"/* m.c */\n\n#include \"m.h\"\n\nint m(void) { return M_SIZE; }\n"
ADOPTED = (b"/* m.c */\n\n#ifndef EXPORT\n#define M_SIZE 4\n#endif\n#define M_H\n#define EXPORT\n\n"
           b"EXPORT int m(void)\n{ return M_SIZE; }\n")


class InPlace(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlixadopt-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.write("m.h", HEADER)
        self.write("m.c", SOURCE)

    def write(self, name, data):
        with open(os.path.join(self.tmp, name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(os.path.join(self.tmp, name), "rb") as f:
            return f.read()

    def adopt(self, *args, **kwargs):
        return subprocess.run([PROGRAM, *args], cwd=self.tmp, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, **kwargs)

    def test_replaces_the_source_keeping_its_permissions(self):
        path = os.path.join(self.tmp, "m.c")
        os.chmod(path, 0o640)
        header_before = os.stat(os.path.join(self.tmp, "m.h"))
        r = self.adopt("-i", "m.c", "m.h")
        self.assertEqual((r.returncode, r.stdout), (0, b""), r.stderr)
        self.assertEqual(self.read("m.c"), ADOPTED)
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o640)
        self.assertEqual(sorted(os.listdir(self.tmp)), ["m.c", "m.h"])
        header_after = os.stat(os.path.join(self.tmp, "m.h"))
        self.assertEqual((header_after.st_ino, header_after.st_mtime_ns),
                         (header_before.st_ino, header_before.st_mtime_ns))

    def test_one_rename_gives_the_source_a_new_file(self):
        # A reader holding the old file keeps reading the old text.
        path = os.path.join(self.tmp, "m.c")
        before = os.stat(path).st_ino
        with open(path, "rb") as reader:
            self.assertEqual(self.adopt("-i", "m.c", "m.h").returncode, 0)
            self.assertEqual(reader.read(), SOURCE)
        self.assertNotEqual(os.stat(path).st_ino, before)

    def test_a_name_taken_beside_it_is_left_alone(self):
        self.write("m.c.adopt~", b"someone's\n")
        self.assertEqual(self.adopt("-i", "m.c", "m.h").returncode, 0)
        self.assertEqual(self.read("m.c.adopt~"), b"someone's\n")
        self.assertEqual(self.read("m.c"), ADOPTED)
        self.assertEqual(sorted(os.listdir(self.tmp)), ["m.c", "m.c.adopt~", "m.h"])

    def test_a_symbolic_link_is_not_replaced(self):
        os.rename(os.path.join(self.tmp, "m.c"), os.path.join(self.tmp, "real.c"))
        os.symlink("real.c", os.path.join(self.tmp, "m.c"))
        r = self.adopt("-i", "m.c", "m.h")
        self.assertEqual(r.returncode, 1)
        self.assertTrue(r.stderr.endswith(b"vorlixadopt: cannot replace m.c: it is a symbolic "
                                          b"link: name the file it leads to\n"), r.stderr)
        self.assertEqual(os.readlink(os.path.join(self.tmp, "m.c")), "real.c")
        self.assertEqual(self.read("real.c"), SOURCE)

    def test_a_directory_it_cannot_write_leaves_the_source(self):
        # Root writes anywhere: it runs as another user then.
        prefix = []
        if os.geteuid() == 0:
            if not shutil.which("setpriv"):
                self.skipTest("running as root without setpriv")
            prefix = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
            os.chmod(self.tmp, 0o755)
        else:
            os.chmod(self.tmp, 0o555)
            self.addCleanup(os.chmod, self.tmp, 0o755)
        r = subprocess.run(prefix + [PROGRAM, "-i", "m.c", "m.h"], cwd=self.tmp,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"vorlixadopt: cannot replace m.c: cannot create m.c.adopt~: Permission "
                      b"denied\n", r.stderr)
        self.assertEqual(self.read("m.c"), SOURCE)
        self.assertEqual(sorted(os.listdir(self.tmp)), ["m.c", "m.h"])

    @unittest.skipUnless(os.path.exists("/dev/full"), "no /dev/full")
    def test_standard_output_that_fails_is_a_failure(self):
        with open("/dev/full", "wb") as full:
            r = subprocess.run([PROGRAM, "m.c", "m.h"], cwd=self.tmp, stdout=full,
                               stderr=subprocess.PIPE)
        self.assertEqual(r.returncode, 1)
        self.assertTrue(r.stderr.endswith(b"vorlixadopt: cannot write to standard output\n"))


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
