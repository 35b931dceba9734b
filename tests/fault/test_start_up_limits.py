"""Both programs under address-space limits (RLIMIT_AS) too small to run in,
from one where nothing starts up to the first where a run succeeds.

A program linked statically (the Release build) dies inside the C library's
start-up, before main, where nothing of the program can report it; one
linked against the shared C library stops in the loader or reaches main,
where the generator reports the exhausted memory as its diagnostic. Either
way a run refused at start leaves every file as it was, and a run that got
under way ends with its own status, never by a signal.

Run as: test_start_up_limits.py VORLIX VORLIXSYNC SHARED_VORLIX SHARED_VORLIXSYNC [TEST...]
(the programs as built, and both linked against the shared C library; TEST
such as StartUpLimits.test_sync_as_built: only those tests).
"""
import os
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import search_path  # noqa: E402

PROGRAMS = {}
OLD = 1_000_000_000
SOURCE = b"\nEXPORT int counter = 0;\n"
HEADER = b"#ifndef M_H\r\n#define M_H\r\n\r\n\r\nextern int counter ;\r\n\r\n#endif\r\n"
OLD_HEADER = b"#ifndef M_H\r\nold\r\n#endif\r\n"
FIRST_LIMIT, LAST_LIMIT, STEP = 1_000_000, 32_000_000, 8192
STATIC_REPRODUCTION = 1_500_000  # the limit at which static programs die before main


def is_static(path):
    """True for an ELF program without an interpreter (PT_INTERP)."""
    with open(path, "rb") as f:
        head = f.read(64)
        if head[:4] != b"\x7fELF" or head[4] != 2:
            raise ValueError(f"{path}: not a 64-bit ELF program")
        phoff, = struct.unpack_from("<Q", head, 32)
        phentsize, phnum = struct.unpack_from("<HH", head, 54)
        f.seek(phoff)
        table = f.read(phentsize * phnum)
    return all(struct.unpack_from("<I", table, i * phentsize)[0] != 3 for i in range(phnum))


def is_sanitized(path):
    """True for a program built with AddressSanitizer (its runtime linked
    in statically, or as libasan)."""
    with open(path, "rb") as f:
        return b"__asan_init" in f.read()


def limited(limit):
    def apply():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    return apply


class StartUpLimits(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vorlix-limits-")
        self.addCleanup(shutil.rmtree, self.dir)
        self.work = os.path.join(self.dir, "work")

    def prepare(self, command, bin_dir):
        shutil.rmtree(self.work, ignore_errors=True)
        os.mkdir(self.work)
        files = {"m.c": SOURCE, "m.h": OLD_HEADER}
        if command == "sync":
            files["new.h"] = HEADER
        for name, data in files.items():
            path = os.path.join(self.work, name)
            with open(path, "wb") as f:
                f.write(data)
            os.utime(path, (OLD, OLD))
        return {"PATH": bin_dir + os.pathsep + search_path.host_path(), "SHELL": "/bin/sh"}

    def state(self):
        result = {}
        for name in os.listdir(self.work):
            path = os.path.join(self.work, name)
            with open(path, "rb") as f:
                result[name] = (f.read(), os.stat(path).st_mtime_ns)
        return result

    def scan(self, kind, command):
        """Runs COMMAND under each limit until one succeeds; returns the
        outcomes met: "before main", "out of memory" (the diagnostic)."""
        vorlix, vorlixsync = PROGRAMS[kind]
        if is_sanitized(vorlix):
            self.skipTest("the sanitizers need far more address space")
        # The tool compare mode starts is the one of the same kind.
        bin_dir = os.path.join(self.dir, kind)
        os.makedirs(bin_dir, exist_ok=True)
        if not os.path.exists(os.path.join(bin_dir, "vorlixsync")):
            os.symlink(vorlixsync, os.path.join(bin_dir, "vorlixsync"))
        argv = {"direct": [vorlix, "m.c"], "compare": [vorlix, "m.c", "-C"],
                "sync": [vorlixsync, "m.h", "new.h"]}[command]
        static = is_static(argv[0])
        met = set()
        for limit in sorted({STATIC_REPRODUCTION, *range(FIRST_LIMIT, LAST_LIMIT, STEP)}):
            env = self.prepare(command, bin_dir)
            before = self.state()
            r = subprocess.run(argv, cwd=self.work, env=env, capture_output=True,
                               stdin=subprocess.DEVNULL, preexec_fn=limited(limit), timeout=60)
            where = f"{kind} {command} under {limit}: status {r.returncode}, " \
                    f"stdout {r.stdout!r}, stderr {r.stderr!r}"
            if r.stdout == b"":
                # Refused at start: nothing is touched.
                self.assertEqual(self.state(), before, where)
                if r.returncode == 1 and command != "sync":
                    self.assertEqual(r.stderr, argv[0].encode() + b": line 0 (BEGIN): "
                                     b"insufficient memory for string storage\r\n", where)
                    met.add("out of memory")
                    continue
                # The loader's refusal, or a death before main: a generator
                # that reached main reports instead (it once aborted in
                # std::terminate, the exception itself out of memory).
                self.assertTrue(r.returncode == 127 or r.returncode < 0, where)
                if command != "sync":
                    self.assertTrue(r.returncode == 127 or static, where)
                met.add("before main")
                continue
            self.assertIn(r.returncode, (0, 1), where)
            header = self.state()["m.h"]
            if r.returncode == 0:
                self.assertEqual(header[0], HEADER, where)
                break
            # Compare mode whose tool was refused at start, or direct mode
            # cut short: the header is old, or only new lines.
            if header != before["m.h"]:
                self.assertEqual(command, "direct", where)
                self.assertTrue(HEADER.startswith(header[0]), where)
        else:
            self.fail(f"{kind} {command}: no run succeeded up to {LAST_LIMIT}")
        if static:
            self.assertIn("before main", met, f"{kind} {command}: never refused before main")
        return met

    def check(self, kind, command):
        met = self.scan(kind, command)
        if kind == "shared" and command != "sync":
            self.assertIn("out of memory", met, "the diagnostic never came")

    # One test for each kind of program and command, so that they can run
    # side by side.
    def test_direct_as_built(self):
        self.check("built", "direct")

    def test_compare_as_built(self):
        self.check("built", "compare")

    def test_sync_as_built(self):
        self.check("built", "sync")

    def test_direct_on_the_shared_c_library(self):
        self.check("shared", "direct")

    def test_compare_on_the_shared_c_library(self):
        self.check("shared", "compare")

    def test_sync_on_the_shared_c_library(self):
        self.check("shared", "sync")


if __name__ == "__main__":
    PROGRAMS["built"] = sys.argv[1:3]
    PROGRAMS["shared"] = sys.argv[3:5]
    unittest.main(argv=sys.argv[:1] + sys.argv[5:])
