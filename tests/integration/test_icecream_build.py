"""The example compiled through icecream with the CMake function and compiler
launchers: a scheduler and a daemon that compiles nothing itself in one
network namespace, where the build runs, and a daemon that compiles in a
second one, each with an address of its own (icecream takes daemons on one
address for one host). The headers are written here before the compiles,
icecc preprocesses here and sends the result, the compiling daemon runs the
compiler in a chroot of a toolchain archive made by icecc-create-env, every
compile shows up in its log, and only what changed is rebuilt.

Needs root: the namespaces (ip netns) and the daemons' chroot.

Run as: test_icecream_build.py CMAKE PREFIX
"""
import os
import pwd
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import example_build as eb
import test_distcc_build

CMAKE = PREFIX = None
TOOLS = ("icecc", "iceccd", "icecc-scheduler", "icecc-create-env", "ip", "gcc", "g++")
# One line per compile the daemon started, naming the source.
REMOTE_COMPILE = re.compile(r"remote compile for file (\S+)$", re.M)
SCHEDULER_PORT = 8765
SCHEDULER_ADDRESS, REMOTE_ADDRESS = "10.251.0.1", "10.251.0.2"


def missing_rights():
    """Why this machine cannot run the test, or None."""
    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if missing:
        return "not installed: " + " ".join(missing)
    if os.geteuid() != 0:
        return "needs root for network namespaces and the daemons' chroot"
    try:
        pwd.getpwnam("icecc")
    except KeyError:
        return "the daemons' user icecc does not exist"
    return None


def run_quietly(command):
    r = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return r.returncode, r.stdout.decode(errors="replace").strip()


class Namespaces:
    """Two network namespaces joined by a veth pair, an address at each end."""

    def __init__(self):
        tag = "vx%d" % os.getpid()
        self.build, self.remote = "vorlix-%s-build" % tag, "vorlix-%s-remote" % tag
        self.made = []
        for namespace in (self.build, self.remote):
            status, text = run_quietly(["ip", "netns", "add", namespace])
            if status != 0:
                self.remove()
                raise unittest.SkipTest("ip netns add is refused here: " + text)
            self.made.append(namespace)
        ends = ((self.build, tag + "b", SCHEDULER_ADDRESS),
                (self.remote, tag + "r", REMOTE_ADDRESS))
        commands = [["ip", "link", "add", ends[0][1], "netns", ends[0][0], "type", "veth",
                     "peer", "name", ends[1][1], "netns", ends[1][0]]]
        for namespace, link, address in ends:
            commands += [["ip", "-n", namespace, "addr", "add", address + "/24", "dev", link],
                         ["ip", "-n", namespace, "link", "set", "lo", "up"],
                         ["ip", "-n", namespace, "link", "set", link, "up"]]
        try:
            for command in commands:
                eb.run(command, "/", None)
        except AssertionError:
            self.remove()
            raise

    def remove(self):
        # Deleting a namespace deletes its end of the veth pair, and with it the other.
        for namespace in self.made:
            run_quietly(["ip", "netns", "delete", namespace])
        self.made = []

    @staticmethod
    def command(namespace, command):
        return ["ip", "netns", "exec", namespace] + command


class Service:
    """A program started in a namespace that writes its log to a file."""

    def __init__(self, namespace, command, log_path, env):
        self.log_path = log_path
        self.read_to = 0
        self.process = subprocess.Popen(Namespaces.command(namespace, command),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, env=env)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def log(self):
        try:
            with open(self.log_path, "rb") as f:
                return f.read().decode(errors="replace")
        except FileNotFoundError:
            return ""

    def wait_for(self, text, seconds=60):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError("%s ended with %d:\n%s" % (
                    self.process.args, self.process.returncode, self.log()))
            if text in self.log():
                return
            time.sleep(0.2)
        raise AssertionError("no %r in %s:\n%s" % (text, self.log_path, self.log()))

    def new_compiles(self):
        """The modules of the compiles logged since the last call."""
        text = self.log()[self.read_to:]
        # Only whole lines; a line being written waits for the next call.
        text = text[:text.rfind("\n") + 1]
        self.read_to += len(text)
        return [eb.module_of(source) for source in REMOTE_COMPILE.findall(text)]


SKIP_REASON = missing_rights()


@unittest.skipIf(SKIP_REASON, SKIP_REASON)
class IcecreamBuild(unittest.TestCase, eb.IncrementalChecks):

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlix-icecream-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.checkout = eb.make_checkout(self.tmp)
        self.source = os.path.join(self.checkout, "examples")
        # The user's icecream settings stay out; the client talks to the test's
        # daemon alone, through its socket, never to one the machine runs.
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("ICECC")}
        icecc_user = pwd.getpwnam("icecc")
        # The daemons drop to the user icecc: it writes the logs, the sockets
        # and the unpacked toolchains in this directory.
        ice = os.path.join(self.tmp, "ice")
        os.mkdir(ice)
        os.chmod(self.tmp, 0o711)
        os.chown(ice, icecc_user.pw_uid, icecc_user.pw_gid)
        toolchain = os.path.join(self.tmp, "toolchain")
        os.mkdir(toolchain)
        self.gcc, self.gxx = shutil.which("gcc"), shutil.which("g++")
        output = eb.run(["icecc-create-env", "--gcc", self.gcc, self.gxx], toolchain, self.env)
        archives = [name for name in os.listdir(toolchain) if name.endswith(".tar.gz")]
        self.assertEqual(len(archives), 1, output)
        self.client_env = dict(self.env, ICECC_TEST_SOCKET=os.path.join(ice, "build.socket"),
                               ICECC_VERSION=os.path.join(toolchain, archives[0]))

        namespaces = Namespaces()
        self.addCleanup(namespaces.remove)
        self.namespace = namespaces.build
        netname = "vorlix%d" % os.getpid()
        scheduler_at = "%s:%d" % (SCHEDULER_ADDRESS, SCHEDULER_PORT)
        scheduler = Service(namespaces.build,
                            ["icecc-scheduler", "-n", netname, "-p", str(SCHEDULER_PORT),
                             "-l", os.path.join(ice, "scheduler.log"), "-vvv"],
                            os.path.join(ice, "scheduler.log"), self.env)
        self.addCleanup(scheduler.stop)
        daemons = []
        for name, namespace, options in (("build", namespaces.build, ["--no-remote", "-m", "0"]),
                                         ("remote", namespaces.remote, ["-m", "4"])):
            envs = os.path.join(ice, "envs-" + name)
            os.mkdir(envs)
            os.chown(envs, icecc_user.pw_uid, icecc_user.pw_gid)
            log = os.path.join(ice, name + ".log")
            daemon = Service(namespace,
                             ["iceccd", "-s", scheduler_at, "-n", netname, "-N", name, "-b", envs,
                              "-l", log, "-vvv"] + options,
                             log, dict(self.env, ICECC_TEST_SOCKET=os.path.join(
                                 ice, name + ".socket")))
            self.addCleanup(daemon.stop)
            daemons.append(daemon)
        for daemon in daemons:
            daemon.wait_for("Connected to scheduler")
        remote = daemons[1]
        if "Cannot use chroot" in remote.log():
            self.skipTest("the daemon cannot chroot here:\n" + remote.log())
        remote.new_compiles()
        self.daemons = [remote]

    # The build, checking that the daemons (here the remote one) logged
    # exactly the compiles it ran.
    distributed = test_distcc_build.DistccBuild.distributed

    def test_cmake_function_with_compiler_launchers(self):
        build_dir = os.path.join(self.checkout, "build")
        generator = "Ninja" if shutil.which("ninja") else "Unix Makefiles"
        eb.run([CMAKE, "-S", self.source, "-B", build_dir, "-G", generator,
                "-DCMAKE_PREFIX_PATH=" + PREFIX, "-DCMAKE_C_COMPILER=" + self.gcc,
                "-DCMAKE_CXX_COMPILER=" + self.gxx,
                "-DCMAKE_C_COMPILER_LAUNCHER=" + shutil.which("icecc"),
                "-DCMAKE_CXX_COMPILER_LAUNCHER=" + shutil.which("icecc")], self.tmp, self.env)
        build = self.distributed(lambda: eb.run(Namespaces.command(
            self.namespace, [CMAKE, "--build", build_dir, "--verbose", "-j4"]),
            self.tmp, self.client_env))
        self.check_incremental(build, self.source,
                               os.path.join(build_dir, "vorlix_headers", "sensor"),
                               os.path.join(build_dir, "sensor"), self.checkout, self.env)


if __name__ == "__main__":
    CMAKE, PREFIX = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
