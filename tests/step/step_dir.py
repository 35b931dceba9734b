"""A temporary directory to run vorlixstep in, for the step tests.

The scripts are run as: SCRIPT VORLIXSTEP VORLIX VORLIXSYNC [more programs]
[unittest arguments]; main() sets the module's program paths from them.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import search_path  # noqa: E402

STEP = VORLIX = VORLIXSYNC = None
EXTRA = []
SOURCE = b"\nEXPORT int ring_size = 8;\nint body(void) { return 1; }\n"
CHANGED = b"\nEXPORT long ring_size = 8;\nint body(void) { return 1; }\n"
BANNER = "vorlix 1.0 - header generator"
OLD = 1_000_000_000  # a modification time long past


def header_text(guard, *lines):
    """A generated header's bytes: guard lines, the lines given, the end."""
    body = "".join(line + "\r\n" for line in lines)
    return ("#ifndef %s\r\n#define %s\r\n\r\n%s\r\n#endif\r\n" % (guard, guard, body)).encode()


RING_H = header_text("RING_H", "", "extern int ring_size ;")
RING_H_CHANGED = header_text("RING_H", "", "extern long ring_size ;")


class StepDir(unittest.TestCase):
    TMP_PREFIX = "vorlix-step-"

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix=self.TMP_PREFIX)
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.sync_dir = self.path("sync")
        os.mkdir(self.sync_dir)
        os.symlink(VORLIXSYNC, os.path.join(self.sync_dir, "vorlixsync"))
        # No vorlix of the machine's on the search path: the step finds only
        # what a test gives it.
        self.env = dict(os.environ, PATH=search_path.host_path())

    def path(self, *names):
        return os.path.join(self.tmp, *names)

    def write(self, name, data, mode="wb"):
        path = self.path(name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, mode) as f:
            f.write(data)
        return path

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def files(self, directory):
        """Every name below directory (relative), the record's included."""
        found = []
        top = self.path(directory)
        for root, dirs, names in os.walk(top):
            found += [os.path.relpath(os.path.join(root, name), top) for name in dirs + names]
        return sorted(found)

    def step(self, *arguments, program=None, env=None, cwd=None):
        """Runs vorlixstep in the temporary directory: (status, out, err)."""
        r = subprocess.run([program or STEP] + list(arguments), cwd=cwd or self.tmp,
                           env=env or self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           stdin=subprocess.DEVNULL, timeout=120)
        return r.returncode, r.stdout.decode(errors="replace"), r.stderr.decode(errors="replace")

    def external(self):
        """The options that run the built vorlix as the generator."""
        return ["--vorlix", VORLIX, "--sync-dir", self.sync_dir]


def main():
    global STEP, VORLIX, VORLIXSYNC, EXTRA
    programs = []
    rest = sys.argv[1:]
    while rest and os.path.isfile(rest[0]):
        programs.append(os.path.abspath(rest.pop(0)))
    STEP, VORLIX, VORLIXSYNC = programs[:3]
    EXTRA = programs[3:]
    unittest.main(argv=sys.argv[:1] + rest, verbosity=2)
