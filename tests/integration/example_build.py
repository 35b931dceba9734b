"""Shared pieces of the integration tests: a copy of the example in a
checkout whose path holds a ".", an environment without vorlixsync on PATH,
and what a build did, read from the build tool's own verbose output."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import search_path  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLES = os.path.join(REPO, "examples")
MODULES = ("ring.c", "stats.cpp", "report.cpp")
PROGRAM_OUTPUT = "8 samples, 2 dropped: low 1.0, high 9.0, mean 4.88, spread 8.0\n"

# A body-only change and a change of one exported declaration; stats.h is
# included by report.cpp alone.
BODY_EDIT = ("ring.c", "++ring->count;", "ring->count += 1;")
EXPORT_EDIT = ("stats.cpp", "EXPORT Summary summarize(const Ring &ring)",
               "EXPORT Summary summarize(const Ring &ring, int unused = 0)")
EXPORT_EDIT_COMPILES = ["report", "stats"]

# A header step as the build's verbose output shows it: vorlixstep with the
# source argument last, or with --each the list of steps, after the
# directory the command runs in.
HEADER_STEP = re.compile(r"^.*\bvorlixstep\s.*--header\s.*\s(\S+)\s*$", re.M)
STEP_LIST = re.compile(r"^(?:.*\bcd\s+(\S+)\s+&&\s+)?.*\bvorlixstep\s.*--each\s+(\S+)\s*$", re.M)
# What vorlix and vorlixsync print, which a successful step keeps to itself.
PROGRAM_LINES = re.compile(r"^(vorlix \S+ - header generator|\S+ -> \S+|No change\.|"
                           r"\S+ created\.|\S+__ \S+ \d+ \d+)\r?$", re.M)
OBJECT = re.compile(r"(?:^|\s)-o\s+(\S+\.o)(?:\s|$)")


# The CMake generators the tests build with.
CMAKE_GENERATORS = ["Unix Makefiles"] + (["Ninja"] if shutil.which("ninja") else [])


def write(path, text):
    """Writes text to path, making its directory."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def make_checkout(parent, name="checkout.v2"):
    """The example and vorlix.mk under parent/name (by default with a "." in it)."""
    root = os.path.join(parent, name)
    # Only the example's own files, whatever an earlier build left beside them.
    shutil.copytree(EXAMPLES, os.path.join(root, "examples"), ignore=shutil.ignore_patterns(
        "*.h", "*.h__", "*.o", "*.d", "*.stamp", ".ninja_*", "sensor", "generated", "generated-ninja",
        "vorlix_headers.mk", "bazel-*"))
    shutil.copy(os.path.join(REPO, "vorlix.mk"), root)
    return root


def run_at_once(target, argument_lists):
    """Runs target once for each argument list, all at the same time, and
    waits for every run."""
    threads = [threading.Thread(target=target, args=args) for args in argument_lists]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()


def environment_without_vorlixsync():
    """The current environment with the host's tools on PATH but no program
    of vorlix's (an installed vorlixsync, vorlix or vorlixstep)."""
    return dict(os.environ, PATH=search_path.host_path())


class CheckoutTest(unittest.TestCase):
    """A test with a fresh checkout of the example (self.checkout) in a
    temporary directory (self.tmp) and an environment without vorlixsync
    (self.env)."""
    TMP_PREFIX = "vorlix-"

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix=self.TMP_PREFIX)
        self.addCleanup(shutil.rmtree, self.tmp)
        self.checkout = make_checkout(self.tmp)
        self.env = environment_without_vorlixsync()


def run(command, cwd, env, check=True):
    r = subprocess.run(command, cwd=cwd, env=env, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT)
    text = r.stdout.decode(errors="replace")
    if check and r.returncode != 0:
        raise AssertionError("%s failed (%d) in %s:\n%s" % (" ".join(command), r.returncode,
                                                            cwd, text))
    return text


def scale_project_maker():
    """The scale benchmark's project writer, bench/scale/make_project.py."""
    sys.path.insert(0, os.path.join(REPO, "bench", "scale"))
    try:
        import make_project
    finally:
        sys.path.pop(0)
    return make_project


def module_of(object_path):
    """ring for ring.o and for CMakeFiles/sensor.dir/ring.c.o."""
    return os.path.basename(object_path).split(".")[0]


class BuildLog:
    """What one build ran, from its verbose output."""

    def __init__(self, text):
        self.text = text
        # The sources of each step program run (one, or a list's).
        self.step_runs = [[os.path.basename(m.group(1))] for m in HEADER_STEP.finditer(text)]
        for m in STEP_LIST.finditer(text):
            if m.group(2) == "-":  # the lines printed into the step, one quoted word each
                lines = [word for word in re.findall(r"'([^']*)'", m.group(0)) if "\t" in word]
            else:
                with open(os.path.join(m.group(1) or "", m.group(2))) as f:
                    lines = [line for line in f.read().splitlines() if line]
            self.step_runs.append(sorted(os.path.basename(line.split("\t")[-1])
                                         for line in lines))
        self.generated = sorted(source for run in self.step_runs for source in run)
        self.program_lines = PROGRAM_LINES.findall(text)
        self.compiled = []
        self.linked = False
        for line in text.splitlines():
            objects = OBJECT.findall(line)
            if " -c " in line and objects:
                self.compiled.append(module_of(objects[0]))
            elif re.search(r"\s-o\s+\S*sensor\b", line):
                self.linked = True
        self.compiled.sort()


def edit(path, old, new):
    with open(path) as f:
        text = f.read()
    assert old in text, (path, old)
    with open(path, "w") as f:
        f.write(text.replace(old, new))


def newest_mtime(top):
    newest = 0
    for directory, _, files in os.walk(top):
        for name in files:
            try:
                newest = max(newest, os.lstat(os.path.join(directory, name)).st_mtime_ns)
            except FileNotFoundError:
                pass
    return newest


def wait_for_clock_past(top):
    """Waits until a file written now is newer than every file under top, so
    that an edit is seen as newer than the build that came before it."""
    newest = newest_mtime(top)
    fd, probe = tempfile.mkstemp(dir=top)
    os.close(fd)
    try:
        for _ in range(1000):
            os.utime(probe)
            if os.stat(probe).st_mtime_ns > newest:
                return
            time.sleep(0.005)
        raise AssertionError("the file system clock does not move on")
    finally:
        os.unlink(probe)


def stamp_of(path):
    st = os.stat(path)
    with open(path, "rb") as f:
        return st.st_mtime_ns, f.read()


class IncrementalChecks:
    """The build promise, for a test case that defines build(), headers (the
    header directory) and program (the built program): a clean build makes
    everything; a body change recompiles that module and relinks; an export
    change recompiles that module and its includers; a build with nothing
    changed runs neither vorlix nor the compiler."""

    def assert_one_step_run(self, log, source):
        """One step program ran, for source: its step, or the list of steps
        that holds it (whose other headers stay as they were)."""
        self.assertEqual(len(log.step_runs), 1, log.text)
        self.assertIn(source, log.step_runs[0], log.text)

    def check_incremental(self, build, source_dir, header_dir, program, tree, env, after_noop=None):
        first = BuildLog(build())
        self.assertEqual(first.generated, sorted(MODULES), first.text)
        self.assertEqual(first.program_lines, [], first.text)
        self.assertEqual(first.compiled, ["main", "report", "ring", "stats"], first.text)
        self.assertTrue(first.linked, first.text)
        self.assertEqual(run([program], source_dir, env), PROGRAM_OUTPUT)
        headers = {name: stamp_of(os.path.join(header_dir, name))
                   for name in ("ring.h", "stats.h", "report.h")}

        wait_for_clock_past(tree)
        edit(os.path.join(source_dir, BODY_EDIT[0]), *BODY_EDIT[1:])
        body = BuildLog(build())
        self.assert_one_step_run(body, "ring.c")
        self.assertEqual(body.program_lines, [], body.text)
        self.assertNotIn(" updated.", body.text)
        self.assertEqual(body.compiled, ["ring"], body.text)
        self.assertTrue(body.linked, body.text)
        for name, before in headers.items():
            self.assertEqual(stamp_of(os.path.join(header_dir, name)), before, name)
        self.assertEqual(run([program], source_dir, env), PROGRAM_OUTPUT)

        wait_for_clock_past(tree)
        edit(os.path.join(source_dir, EXPORT_EDIT[0]), *EXPORT_EDIT[1:])
        changed = BuildLog(build())
        self.assert_one_step_run(changed, "stats.cpp")
        self.assertEqual(changed.program_lines, [], changed.text)
        self.assertEqual(re.findall(r"^.* updated\.$", changed.text, re.M), ["stats.h updated."],
                         changed.text)
        self.assertEqual(changed.compiled, EXPORT_EDIT_COMPILES, changed.text)
        self.assertTrue(changed.linked, changed.text)
        for name in ("ring.h", "report.h"):
            self.assertEqual(stamp_of(os.path.join(header_dir, name)), headers[name], name)

        noop = BuildLog(build())
        self.assertEqual((noop.generated, noop.compiled, noop.linked), ([], [], False), noop.text)
        if after_noop:
            after_noop()
        self.assertEqual(run([program], source_dir, env), PROGRAM_OUTPUT)

        # A header deleted by hand is written again by the next build.
        os.remove(os.path.join(header_dir, "ring.h"))
        again = BuildLog(build())
        self.assert_one_step_run(again, "ring.c")
        self.assertEqual(again.program_lines, [], again.text)
        self.assertTrue(os.path.exists(os.path.join(header_dir, "ring.h")))
        self.assertEqual(run([program], source_dir, env), PROGRAM_OUTPUT)
