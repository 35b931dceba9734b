"""The header step in real builds of the example (CMake with Ninja and with
Unix Makefiles, GNU make with vorlix.mk, Meson): one vorlixstep process per header
(CMake: per list of headers) and no CMake or other interpreter around it, running the generator itself
unless the project chose one (VORLIX_GENERATOR); quiet when it succeeds, every
line of the generator and the reason when it fails; the user's login shell
never runs the update step.

Run as: test_header_step.py CMAKE PREFIX
"""
import os
import re
import shutil
import subprocess
import sys
import unittest

import example_build as eb

CMAKE = PREFIX = None
BUILDS = ["Ninja", "Unix Makefiles", "vorlix.mk", "Meson"]
HEADERS = ["report.h", "ring.h", "stats.h"]
# The step programs a first build runs: CMake's and vorlix.mk's steps run
# from one list.
STEP_RUNS = {"Ninja": 1, "Unix Makefiles": 1, "vorlix.mk": 1, "Meson": 3}


def step_lines(log):
    return [line for line in log.splitlines()
            if eb.HEADER_STEP.match(line) or eb.STEP_LIST.match(line)]


def available(build):
    needs = {"Ninja": ["ninja"], "Meson": ["meson", "ninja"]}.get(build, [])
    return all(shutil.which(tool) for tool in needs)


class HeaderStep(eb.CheckoutTest):
    TMP_PREFIX = "vorlix-step-"

    def setUp(self):
        super().setUp()
        self.source = os.path.join(self.checkout, "examples")

    def prepare(self, build):
        """Configures the build; gives the command that builds (verbose or
        not) and the header directory."""
        if build == "vorlix.mk":
            command = ["make", "-j4", "--no-print-directory",
                       "VORLIX=" + os.path.join(PREFIX, "bin", "vorlix")]
            return (lambda verbose=False, env=None, check=True:
                    eb.run(command, self.source, env or self.env, check)), \
                os.path.join(self.source, "generated")
        build_dir = os.path.join(self.checkout, "build")
        if build == "Meson":
            native_file = os.path.join(self.tmp, "native.ini")
            with open(native_file, "w") as f:
                f.write("[binaries]\nvorlix = '%s'\n" % os.path.join(PREFIX, "bin", "vorlix"))
            eb.run(["meson", "setup", "--native-file", native_file, self.source, build_dir],
                   self.tmp, self.env)
            return (lambda verbose=False, env=None, check=True:
                    eb.run(["ninja", "-C", build_dir, "-j4"] + (["-v"] if verbose else []),
                           self.tmp, env or self.env, check)), build_dir
        eb.run([CMAKE, "-S", self.source, "-B", build_dir, "-G", build,
                "-DCMAKE_PREFIX_PATH=" + PREFIX], self.tmp, self.env)
        return (lambda verbose=False, env=None, check=True:
                eb.run([CMAKE, "--build", build_dir] + (["--verbose"] if verbose else []),
                       self.tmp, env or self.env, check)), \
            os.path.join(build_dir, "vorlix_headers", "sensor")

    def each_build(self, check):
        for build in BUILDS:
            if not available(build):
                continue
            with self.subTest(build):
                self.setUp()
                check(build, *self.prepare(build))

    def test_one_process_per_header_or_list_and_no_interpreter(self):
        def check(build, run, _):
            log = run(verbose=True)
            steps = step_lines(log)
            self.assertEqual(len(steps), STEP_RUNS[build], log)
            self.assertEqual(eb.BuildLog(log).generated, sorted(eb.MODULES), log)
            for line in steps:
                # The step itself: vorlixstep, started by the build tool or
                # its shell, with nothing in front of it but a cd (and
                # Ninja's progress) or the printf of its list.
                command = re.sub(r"^\[\d+/\d+\] ", "", line).split("&&")[-1].split("|")[-1]
                command = command.split()
                self.assertEqual(os.path.basename(command[0]), "vorlixstep", line)
            # No CMake process anywhere for a header: no script, no echo of
            # the step's comment.
            for line in log.splitlines():
                if "cmake" in line.lower():
                    self.assertNotIn("VorlixRunGenerator", line)
                    self.assertNotRegex(line, r"\"vorlix \S+\"", line)
        self.each_build(check)

    def test_a_successful_step_is_quiet(self):
        def check(build, run, header_dir):
            out = run()
            lines = out.splitlines()
            self.assertEqual(eb.PROGRAM_LINES.findall(out), [], out)
            mentions = [line for line in lines if "vorlix" in line and not
                        re.search(r"Built target|Entering directory", line)]
            # The build tool's one line per step or list (none for the Makefile
            # generators, whose comment would cost a CMake process; Meson's
            # names the header alone).
            expected = {"Ninja": 1, "Unix Makefiles": 0, "vorlix.mk": 1, "Meson": 0}[build]
            self.assertEqual(len(mentions), expected, out)
            if build == "Ninja":
                self.assertTrue(all(line.startswith("[") for line in lines), out)
            self.assertEqual(sorted(n for n in os.listdir(header_dir) if n.endswith(".h")),
                             HEADERS)
        self.each_build(check)

    def test_a_failing_step_shows_every_line_and_the_reason(self):
        def check(build, run, header_dir):
            os.makedirs(os.path.join(header_dir, "ring.h"))
            out = run(check=False)
            lines = [line.strip() for line in out.splitlines()]
            # What the generator wrote, then the step's reason.
            for text in ["vorlix 1.0 - header generator", "ring.c -> ring.h"]:
                self.assertIn(text, lines, out)
            self.assertRegex(out, r"(?m)^vorlixstep: \S*ring\.c: .+$")
            self.assertFalse(os.path.exists(os.path.join(header_dir, "ring.h.stamp")))
            self.assertFalse(os.path.exists(os.path.join(self.source, "sensor")))
        self.each_build(check)

    def test_a_chosen_generator_is_run_and_followed(self):
        # In process unless VORLIX_GENERATOR names a generator; the steps
        # depend on what writes the headers, so a new one writes them all.
        for generator in [b for b in BUILDS[:2] if available(b)]:
            for chosen in (False, True):
                with self.subTest(generator=generator, chosen=chosen):
                    self.setUp()
                    build_dir = os.path.join(self.checkout, "build")
                    vorlix = os.path.join(self.tmp, "my-vorlix")
                    shutil.copy(os.path.join(PREFIX, "bin", "vorlix"), vorlix)
                    option = ["-DVORLIX_GENERATOR=" + vorlix] if chosen else []
                    eb.run([CMAKE, "-S", self.source, "-B", build_dir, "-G", generator,
                            "-DCMAKE_PREFIX_PATH=" + PREFIX] + option, self.tmp, self.env)
                    build = [CMAKE, "--build", build_dir, "--verbose"]
                    log = eb.run(build, self.tmp, self.env)
                    steps = step_lines(log)
                    self.assertEqual(len(steps), STEP_RUNS[generator], log)
                    for line in steps:
                        self.assertEqual("--vorlix " + vorlix in line, chosen, line)
                    eb.wait_for_clock_past(self.checkout)
                    os.utime(vorlix)
                    again = eb.BuildLog(eb.run(build, self.tmp, self.env))
                    self.assertEqual(again.generated, sorted(eb.MODULES) if chosen else [],
                                     again.text)

    def login_shells(self):
        """(name, environment) pairs: shells whose start-up files would hide
        vorlixsync; each leaves a mark when it runs."""
        marker = os.path.join(self.tmp, "shell-ran")
        # The PATH they set: what they need, no vorlixsync.
        login_path = eb.search_path.link_dir(os.path.join(self.tmp, "login-path"),
                                             {"touch": shutil.which("touch")})
        shell = os.path.join(self.tmp, "login-shell")
        with open(shell, "w") as f:
            f.write("#!/bin/sh\ntouch '%s'\nPATH='%s'\nexec /bin/sh \"$@\"\n"
                    % (marker, login_path))
        os.chmod(shell, 0o755)
        shells = [("a shell that resets PATH", dict(self.env, SHELL=shell))]
        tcsh = shutil.which("tcsh")
        if tcsh:
            home = os.path.join(self.tmp, "home")
            os.mkdir(home)
            with open(os.path.join(home, ".tcshrc"), "w") as f:
                f.write("set path = ('%s')\ntouch '%s'\n" % (login_path, marker))
            shells.append(("tcsh with set path in ~/.tcshrc", dict(self.env, SHELL=tcsh, HOME=home)))
        return marker, shells

    def test_the_login_shell_does_not_run_the_update_step(self):
        def check(build, run, header_dir):
            marker, shells = self.login_shells()
            for name, env in shells:
                for header in os.listdir(header_dir) if os.path.isdir(header_dir) else []:
                    if header.endswith(".h"):
                        os.remove(os.path.join(header_dir, header))
                out = run(env=env)
                self.assertFalse(os.path.exists(marker), (name, out))
                self.assertEqual(sorted(n for n in os.listdir(header_dir) if n.endswith(".h")),
                                 HEADERS, (name, out))
                self.assertEqual(eb.run([os.path.join(os.path.dirname(header_dir)
                                                      if build == "vorlix.mk" else
                                                      os.path.join(self.checkout, "build"),
                                                      "sensor")], self.tmp, self.env),
                                 eb.PROGRAM_OUTPUT)
        self.each_build(check)


if __name__ == "__main__":
    CMAKE, PREFIX = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
