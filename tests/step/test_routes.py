"""The header step's two routes agree: in process (no --vorlix: the step
runs the generator's and the update tool's cores itself) and with the built
vorlix run as a program (--vorlix, its vorlixsync first on PATH), over the
sources of the golden cases and the differential test's random sources.

For each source both routes give the same exit status, standard output and
standard error, the same files left with the same bytes, and the same
modification-time outcome for the header (kept or new), on a first run and
on a second run over the unchanged source.

Run as: test_routes.py VORLIXSTEP VORLIX VORLIXSYNC [--windows] [RANDOM-CASES [SEED]]
(on Windows VORLIXSTEP is the wrapper that starts vorlixstep.exe under the
emulator, VORLIX and VORLIXSYNC the .exe files themselves)
"""
import glob
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, os.pardir, "golden"))
sys.path.insert(0, os.path.join(HERE, os.pardir, "e2e"))
import header_model  # noqa: E402
import run_cases  # noqa: E402

STEP = VORLIX = VORLIXSYNC = None
PLATFORM = "posix"
RANDOM_CASES = 300
SEED = 20240611
OLD = 1_000_000_000


def line_mode(options):
    """vorlix's option rule: -L in any case, by its first two bytes."""
    return any(option[:2].upper() == "-L" for option in options)


def golden_sources():
    """(name, inputs, source argument, -L) of every golden case that runs
    vorlix on a source file with a plain command line."""
    for path in sorted(glob.glob(os.path.join(HERE, os.pardir, "golden", "cases", "*.cases"))):
        for case in run_cases.read_cases(path, PLATFORM):
            if (case.program != "vorlix" or case.cmdline is not None or case.env or case.argv0
                    or case.only not in (None, PLATFORM) or not case.args):
                continue
            source = case.args[0]
            # Options and sources vorlix reads from standard input are the
            # step's command line's business, not the routes'.
            if not source or source.startswith("-") or "=" in source:
                continue
            yield (f"{os.path.basename(path)}: {case.name}", case.inputs, source,
                   line_mode(case.args[1:]))


def random_sources():
    if PLATFORM == "windows":
        os.environ["VORLIX_TEST_PLATFORM"] = "windows"  # no drive-like names
    import test_differential as differential
    rng = random.Random(SEED)
    for i in range(RANDOM_CASES):
        data = differential.random_source(rng)
        source = rng.choice(differential.SOURCE_NAMES).decode("latin-1")
        options = [rng.choice(differential.LINE_OPTIONS).decode()] if rng.random() < 0.4 else []
        yield f"random source {i}", [("file", source, data)], source, line_mode(options)


class Routes(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlix-routes-")
        self.addCleanup(shutil.rmtree, self.tmp)
        # The generator run as a program: found as "vorlix" first on PATH,
        # so that both routes name it alike in diagnostics.
        self.bin = os.path.join(self.tmp, "bin")
        os.mkdir(self.bin)
        suffix = ".exe" if PLATFORM == "windows" else ""
        for program, name in ((VORLIX, "vorlix"), (VORLIXSYNC, "vorlixsync")):
            os.symlink(program, os.path.join(self.bin, name + suffix))
        self.env = dict(os.environ, LC_ALL="C.UTF-8" if PLATFORM == "windows" else "C")

    def step(self, directory, source, header, lines, external):
        # No record: the routes must agree on what the generation leaves.
        command = [STEP, "--no-record"]
        if external:
            command += ["--vorlix", "vorlix", "--sync-dir",
                        os.path.relpath(os.fsencode(self.bin), directory).decode("latin-1")]
        command += ["--header", header] + (["--line-directives"] if lines else []) + [source]
        r = subprocess.run([run_cases.fs(word) for word in command], cwd=directory, env=self.env,
                           capture_output=True, stdin=subprocess.DEVNULL, timeout=120)
        return r.returncode, r.stdout, r.stderr

    def outcome(self, directory, source, header, lines, external):
        """What one run of the step gives and leaves; the header's time is
        set long past before, so that it shows whether the header was kept."""
        header_path = os.path.join(directory, run_cases.fs(header))
        if os.path.isfile(header_path):
            os.utime(header_path, (OLD, OLD))
        result = self.step(directory, source, header, lines, external)
        kept = (os.path.isfile(header_path) and not os.path.islink(header_path)
                and os.stat(header_path).st_mtime == OLD)
        return result, run_cases.snapshot(directory), kept

    def compare_routes(self, name, inputs, source, lines):
        header = header_model.header_name(run_cases.fs(source)).decode("latin-1")
        case = run_cases.Case(name, "", 0)
        case.inputs = inputs
        directories = []
        for route in ("in-process", "program"):
            directory = os.fsencode(os.path.join(self.tmp, route))
            shutil.rmtree(directory, ignore_errors=True)
            os.mkdir(directory)
            run_cases.make_inputs(directory, case)
            for entry in os.listdir(directory):
                path = os.path.join(directory, entry)
                if os.path.isfile(path) and not os.path.islink(path):
                    os.utime(path, (OLD, OLD))
            directories.append(directory)
        for attempt in ("first run", "second run"):
            outcomes = [self.outcome(directory, source, header, lines, external)
                        for directory, external in zip(directories, (False, True))]
            self.assertEqual(outcomes[0], outcomes[1], f"{name}, {attempt}: vorlixstep "
                             f"{'--line-directives ' if lines else ''}{source!r}")

    def test_golden_sources(self):
        count = 0
        for name, inputs, source, lines in golden_sources():
            with self.subTest(name):
                self.compare_routes(name, inputs, source, lines)
            count += 1
        self.assertGreater(count, 50, "the golden cases were not found")

    def test_random_sources(self):
        for name, inputs, source, lines in random_sources():
            with self.subTest(name):
                self.compare_routes(name, inputs, source, lines)


if __name__ == "__main__":
    arguments = sys.argv[1:]
    if "--windows" in arguments:
        arguments.remove("--windows")
        PLATFORM = "windows"
    STEP, VORLIX, VORLIXSYNC = (os.path.abspath(p) for p in arguments[:3])
    rest = arguments[3:]
    if rest and rest[0].isdigit():
        RANDOM_CASES = int(rest.pop(0))
    if rest and rest[0].isdigit():
        SEED = int(rest.pop(0))
    unittest.main(argv=sys.argv[:1] + rest, verbosity=2)
