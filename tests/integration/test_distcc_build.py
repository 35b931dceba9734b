"""The example compiled by two distccd daemons on 127.0.0.1, with the CMake
function and compiler launchers, and with vorlix.mk and CC="distcc cc": the
headers are written here before the compiles, distcc preprocesses here and
sends the result, every compile shows up in the daemons' logs, and only what
changed is rebuilt.

Run as: test_distcc_build.py CMAKE PREFIX
"""
import os
import re
import shutil
import socket
import subprocess
import sys
import time
import unittest

import example_build as eb

CMAKE = PREFIX = None
# One line per compile a daemon finished, ending in the compiler and the source.
DAEMON_COMPILE = re.compile(r"COMPILE_OK .* (\S+)$", re.M)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, process, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise AssertionError("distccd on port %d ended with %d" % (port, process.returncode))
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.05)
    raise AssertionError("distccd does not listen on port %d" % port)


class Daemon:
    """One distccd on 127.0.0.1 that takes jobs from 127.0.0.1 only. It logs
    to standard error, into a file the test opened: run as root, distccd
    changes to an unprivileged user before it opens a --log-file, which then
    could not be written in the test's private directory."""

    def __init__(self, log_dir):
        self.port = free_port()
        self.log_path = os.path.join(log_dir, "distccd-%d.log" % self.port)
        self.read_to = 0
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(
                ["distccd", "--daemon", "--no-detach", "--log-stderr", "--log-level=info",
                 "--listen", "127.0.0.1", "--port", str(self.port), "--allow", "127.0.0.1",
                 "--jobs", "4"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=log, cwd=log_dir)
        wait_for_port(self.port, self.process)

    def stop(self):
        # The daemon ends its preforked children when it gets SIGTERM.
        self.process.terminate()
        self.process.wait(timeout=30)

    def new_compiles(self):
        """The modules of the compiles logged since the last call."""
        with open(self.log_path, "rb") as f:
            f.seek(self.read_to)
            text = f.read().decode(errors="replace")
        # Only whole lines; a line being written waits for the next call.
        text = text[:text.rfind("\n") + 1]
        self.read_to += len(text.encode())
        return [eb.module_of(source) for source in DAEMON_COMPILE.findall(text)]


@unittest.skipUnless(shutil.which("distcc") and shutil.which("distccd"),
                     "distcc is not installed")
class DistccBuild(eb.CheckoutTest, eb.IncrementalChecks):
    TMP_PREFIX = "vorlix-distcc-"

    def setUp(self):
        super().setUp()
        self.source = os.path.join(self.checkout, "examples")
        self.daemons = []
        for _ in range(2):
            daemon = Daemon(self.tmp)
            self.addCleanup(daemon.stop)
            self.daemons.append(daemon)
        distcc_dir = os.path.join(self.tmp, "distcc")
        os.mkdir(distcc_dir)
        self.env = dict(self.env, DISTCC_DIR=distcc_dir,
                        # Only the two daemons: "localhost" would compile in place.
                        DISTCC_HOSTS=" ".join("127.0.0.1:%d" % d.port for d in self.daemons),
                        # A compile that no daemon takes fails the build instead
                        # of running here unseen.
                        DISTCC_FALLBACK="0")

    def distributed(self, build):
        """build, checking that the daemons ran exactly the compiles it ran."""

        def checked_build():
            text = build()
            compiled = eb.BuildLog(text).compiled
            remote = []
            deadline = time.monotonic() + 10
            while True:
                for daemon in self.daemons:
                    remote += daemon.new_compiles()
                if len(remote) >= len(compiled) or time.monotonic() > deadline:
                    break
                time.sleep(0.05)
            self.assertEqual(sorted(remote), compiled, text)
            return text

        return checked_build

    def test_cmake_function_with_compiler_launchers(self):
        build_dir = os.path.join(self.checkout, "build")
        generator = "Ninja" if shutil.which("ninja") else "Unix Makefiles"
        # The compilers by their own paths: distccd runs no other absolute
        # path than those, and CMake would name them by the private links on
        # the test's PATH.
        eb.run([CMAKE, "-S", self.source, "-B", build_dir, "-G", generator,
                "-DCMAKE_PREFIX_PATH=" + PREFIX, "-DCMAKE_C_COMPILER_LAUNCHER=distcc",
                "-DCMAKE_CXX_COMPILER_LAUNCHER=distcc", "-DCMAKE_C_COMPILER=" + shutil.which("cc"),
                "-DCMAKE_CXX_COMPILER=" + shutil.which("c++")], self.tmp, self.env)
        build = self.distributed(lambda: eb.run(
            [CMAKE, "--build", build_dir, "--verbose", "-j4"], self.tmp, self.env))
        self.check_incremental(build, self.source,
                               os.path.join(build_dir, "vorlix_headers", "sensor"),
                               os.path.join(build_dir, "sensor"), self.checkout, self.env)

    def test_vorlix_mk_with_distcc_as_compiler(self):
        command = ["make", "-j4", "--no-print-directory", "VORLIXSTEP=" + PREFIX + "/bin/vorlixstep",
                   "CC=distcc cc", "CXX=distcc c++"]
        build = self.distributed(lambda: eb.run(command, self.source, self.env))
        self.check_incremental(build, self.source, os.path.join(self.source, "generated"),
                               "./sensor", self.checkout, self.env)


if __name__ == "__main__":
    CMAKE, PREFIX = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
