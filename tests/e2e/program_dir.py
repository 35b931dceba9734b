"""A temporary directory in which the built programs run, for end-to-end tests.

The test scripts set VORLIX and VORLIXSYNC from their arguments; vorlixsync is
reachable through PATH as .bin/vorlixsync, as a build would install it, in
front of the host's tools (without an installed vorlix's programs).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import report_lines  # noqa: E402
import search_path  # noqa: E402

VORLIX = VORLIXSYNC = None
OLD = 1_000_000_000  # a modification time long past


def crlf(text):
    return text.encode() if isinstance(text, str) else text


class ProgramDir(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vorlix-e2e-")
        self.bin = os.path.join(self.dir, ".bin")
        search_path.link_dir(self.bin, {"vorlixsync": VORLIXSYNC})
        self.host_path = search_path.host_path()  # the host's tools, no vorlix program
        self.env = {"PATH": self.bin + os.pathsep + self.host_path, "SHELL": "/bin/sh"}

    def tearDown(self):
        shutil.rmtree(self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def files(self):
        return sorted(n for n in os.listdir(self.dir) if n != ".bin")

    def clear(self):
        for name in self.files():
            path = self.path(name)
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            else:
                os.remove(path)

    def run_program(self, program, executable, args, env=None, **kwargs):
        kwargs.setdefault("capture_output", True)
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        kwargs.setdefault("timeout", 60)
        return subprocess.run([program, *args], executable=executable, cwd=self.dir,
                              env=env if env is not None else self.env, **kwargs)

    def run_vorlix(self, *args, env=None, **kwargs):
        return self.run_program("vorlix", VORLIX, args, env, **kwargs)

    def run_vorlixsync(self, *args, env=None, **kwargs):
        return self.run_program("vorlixsync", VORLIXSYNC, args, env, **kwargs)

    def report(self, source, header):
        # A line feed in a name is written as CR LF too.
        return report_lines.BANNER + f"{source} -> {header}\n".encode().replace(b"\n", b"\r\n")

    def created(self, header):
        """What vorlixsync prints when it gives the temporary header its name."""
        return f"{header}__ {header} 0 2\n{header} created.\n".encode().replace(b"\n", b"\r\n")


def main(argv):
    """Runs the tests of the calling script: argv is VORLIX VORLIXSYNC [unittest args]."""
    global VORLIX, VORLIXSYNC
    VORLIX, VORLIXSYNC = (os.path.abspath(p) for p in argv[1:3])
    unittest.main(module="__main__", argv=argv[:1] + argv[3:], verbosity=2)
