"""CPack makes a .deb and a .tar.gz holding the programs, the man pages and
the CMake package. The .deb also holds what Debian asks of a package (the
copyright file, the changelog, man pages compressed with gzip -9n, a lintian
override for each static program), and lintian finds no error in it.

Run as: test_package.py CPACK CMAKE BUILD_DIR
"""
import gzip
import os
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import unittest

import example_build as eb
from test_install import INSTALLED, files_under

CPACK = CMAKE = BUILD_DIR = None
PACKAGING = os.path.join(eb.REPO, "packaging", "deb")
MAN_DIR = os.path.join(eb.REPO, "man")
DOC = ["share/doc/vorlix/changelog.gz", "share/doc/vorlix/copyright"]
OVERRIDES = "share/lintian/overrides/vorlix"


def without_configuration_file(names):
    return [n for n in names if "vorlixTargets-" not in n]


def is_static_program(path):
    """An ELF file without a dynamic segment (PT_DYNAMIC)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF":
        return False
    wide, order = data[4] == 2, "<" if data[5] == 1 else ">"
    if wide:
        phoff, = struct.unpack_from(order + "Q", data, 32)
        phentsize, phnum = struct.unpack_from(order + "HH", data, 54)
    else:
        phoff, = struct.unpack_from(order + "I", data, 28)
        phentsize, phnum = struct.unpack_from(order + "HH", data, 42)
    types = [struct.unpack_from(order + "I", data, phoff + i * phentsize)[0]
             for i in range(phnum)]
    return 2 not in types


def gzip_header(path):
    """(flags, modification time, extra flags) of a gzip file."""
    with open(path, "rb") as f:
        head = f.read(10)
    assert head[:3] == b"\x1f\x8b\x08", path
    return head[3], struct.unpack("<I", head[4:8])[0], head[8]


def override_lines(path):
    with open(path, encoding="utf-8") as f:
        return [line for line in f.read().splitlines() if line and not line.startswith("#")]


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
        unpacked = os.path.join(self.tmp, "deb")
        subprocess.run(["dpkg-deb", "--extract", path, unpacked], check=True)
        usr = os.path.join(unpacked, "usr")
        members = files_under(usr)
        programs = [n for n in members if n.startswith("bin/")]
        static = [n for n in programs if is_static_program(os.path.join(usr, n))]
        pages = [n for n in INSTALLED if n.startswith("share/man/")]
        expected = [n for n in INSTALLED if n not in pages] + [n + ".gz" for n in pages] + DOC
        if static:
            expected.append(OVERRIDES)
        self.assertEqual(without_configuration_file(members),
                         without_configuration_file(sorted(expected)))
        # Compressed with gzip -9n: no name, no time, the best compression;
        # the same bytes as the sources.
        for name, source in [(n + ".gz", os.path.join(MAN_DIR, os.path.basename(n)))
                             for n in pages] + [(DOC[0], os.path.join(PACKAGING, "changelog"))]:
            with self.subTest(name):
                self.assertEqual(gzip_header(os.path.join(usr, name)), (0, 0, 2))
                with gzip.open(os.path.join(usr, name)) as f, open(source, "rb") as g:
                    self.assertEqual(f.read(), g.read())
        with open(os.path.join(usr, DOC[1]), "rb") as f, \
                open(os.path.join(PACKAGING, "copyright"), "rb") as g:
            self.assertEqual(f.read(), g.read())
        if static:
            self.assertEqual(override_lines(os.path.join(usr, OVERRIDES)),
                             ["vorlix: statically-linked-binary [usr/%s]" % n for n in static])
        fields = subprocess.run(["dpkg-deb", "--field", path, "Package", "Section", "Priority",
                                 "Maintainer"],
                                check=True, stdout=subprocess.PIPE).stdout.decode()
        self.assertEqual(fields, "Package: vorlix\nSection: devel\nPriority: optional\n"
                         "Maintainer: vorlix maintainers "
                         "<maintainers@users.noreply.c-seed-46425edc.example>\n")

    @unittest.skipUnless(shutil.which("lintian"), "lintian is not installed")
    def test_lintian_finds_no_error(self):
        # With the info tags, where lintian reports an override nothing needs.
        r = subprocess.run(["lintian", "--display-info", "--fail-on", "error",
                            self.package(".deb")],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        text = r.stdout.decode(errors="replace")
        tags = [line.split()[:3] for line in text.splitlines() if line[1:3] == ": "]
        self.assertEqual([t for t in tags if t[0] == "E:"], [], text)
        # Overrides in the package are the ones it needs.
        self.assertEqual([t for t in tags if t[2] in ("unused-override", "mismatched-override")],
                         [], text)
        self.assertEqual(r.returncode, 0, text)


class DebStaging(unittest.TestCase):
    """The script CPack runs on the staged .deb, on a tree with programs in
    bin/ and libexec/, a script, and man pages of two sections."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlix-deb-staging-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.stage = os.path.join(self.tmp, "stage")
        self.usr = os.path.join(self.stage, "usr")

    def put(self, name, source=None, text=None, mode=0o644):
        path = os.path.join(self.usr, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if source:
            shutil.copyfile(source, path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        os.chmod(path, mode)

    def finish(self, packaging=PACKAGING):
        driver = os.path.join(self.tmp, "driver.cmake")
        with open(driver, "w", encoding="utf-8") as f:
            f.write('include("%s/CPackConfig.cmake")\n'
                    'set(CPACK_GENERATOR DEB)\n'
                    'set(CPACK_TEMPORARY_INSTALL_DIRECTORY "%s")\n'
                    'set(CPACK_PACKAGING_INSTALL_PREFIX /usr)\n'
                    'set(CPACK_VORLIX_DEB_SOURCE_DIR "%s")\n'
                    'foreach(script IN LISTS CPACK_PRE_BUILD_SCRIPTS)\n'
                    '  include("${script}")\n'
                    'endforeach()\n' % (BUILD_DIR, self.stage, packaging))
        return subprocess.run([CMAKE, "-P", driver], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT)

    def test_every_program_and_every_man_page(self):
        programs = ["bin/vorlix", "bin/vorlixsync", "libexec/vorlix/step"]
        for name, built in zip(programs, ["vorlix", "vorlixsync", "vorlixsync"]):
            self.put(name, source=os.path.join(BUILD_DIR, built), mode=0o755)
        self.put("bin/vorlix-wrapper", text="#!/bin/sh\nexec vorlix \"$@\"\n", mode=0o755)
        self.put("share/man/man1/vorlix.1", text=".TH VORLIX 1\n")
        self.put("share/man/man5/vorlix.mk.5", text=".TH VORLIX.MK 5\n")
        with gzip.open(os.path.join(self.tmp, "ready.1.gz"), "wb") as f:
            f.write(b".TH READY 1\n")
        self.put("share/man/man1/ready.1.gz", source=os.path.join(self.tmp, "ready.1.gz"))
        r = self.finish()
        self.assertEqual(r.returncode, 0, r.stdout.decode(errors="replace"))

        static = [n for n in programs if is_static_program(os.path.join(self.usr, n))]
        expected = programs + ["bin/vorlix-wrapper", "share/man/man1/ready.1.gz",
                               "share/man/man1/vorlix.1.gz", "share/man/man5/vorlix.mk.5.gz"] + DOC
        if static:
            expected.append(OVERRIDES)
        self.assertEqual(files_under(self.usr), sorted(expected))
        for page, text in [("man1/vorlix.1", b".TH VORLIX 1\n"),
                           ("man5/vorlix.mk.5", b".TH VORLIX.MK 5\n"),
                           ("man1/ready.1", b".TH READY 1\n")]:
            with gzip.open(os.path.join(self.usr, "share/man", page + ".gz")) as f:
                self.assertEqual(f.read(), text)
        for name in expected:
            if not name.startswith(("bin/", "libexec/")):
                with self.subTest(name):
                    self.assertEqual(os.stat(os.path.join(self.usr, name)).st_mode & 0o777, 0o644)
        if static:
            self.assertEqual(override_lines(os.path.join(self.usr, OVERRIDES)),
                             ["vorlix: statically-linked-binary [usr/%s]" % n for n in static])

    def test_a_changelog_without_the_version_stops_the_package(self):
        packaging = os.path.join(self.tmp, "packaging")
        os.mkdir(packaging)
        shutil.copy(os.path.join(PACKAGING, "copyright"), packaging)
        with open(os.path.join(PACKAGING, "changelog"), encoding="utf-8") as f:
            text = f.read()
        with open(os.path.join(packaging, "changelog"), "w", encoding="utf-8") as f:
            f.write(text.replace("vorlix (", "vorlix (0.", 1))
        r = self.finish(packaging)
        self.assertNotEqual(r.returncode, 0)
        self.assertIn(b"add an entry for", r.stdout)

if __name__ == "__main__":
    CPACK, CMAKE, BUILD_DIR = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
