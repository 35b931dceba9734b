"""Checkouts and install prefixes whose directories hold blanks, "&", ";",
"$", quotes and backslashes, with vorlix.mk (and its header check), the
hand-written build.ninja, the Meson lines and the Bazel rule: the example
builds and runs, the check's messages name the source by its real path, no
shell runs what a directory name holds, and clean leaves nothing of the
steps'. A case the build tool itself cannot take is skipped with the reason.

Run as: test_hostile_paths.py PREFIX
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import example_build as eb
import test_bazel_build as bazel

PREFIX = None
# Directory names a shell would take apart if a recipe handed them over
# unquoted; the first three are those of the report (a step in the
# background, a file the shell creates, a dropped backslash).
HOSTILE = ["R&D", "p;>INJECTED;q", "back\\slash", "price$HOME", "it's \"quoted\"", "blank dir"]
# All of them in one name, for the tools whose builds take longest.
ALL_IN_ONE = "a b&c;>INJECTED;d$HOME'e\"f\\g"


class HostileTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlix-hostile-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.env = eb.environment_without_vorlixsync()

    def place(self, name):
        """A directory tmp/NAME/ (with a checkout of the example in proj/ and
        a copy of the installed prefix in prefix/); gives its path."""
        top = os.path.join(self.tmp, name)
        eb.make_checkout(top, "proj")
        shutil.copytree(PREFIX, os.path.join(top, "prefix"), symlinks=True)
        return top

    def assert_nothing_injected(self, *places):
        for place in (self.tmp,) + places:
            for directory, _, files in os.walk(place):
                self.assertNotIn("INJECTED", files, directory)


def make_value(text):
    """text as the value of a variable on make's command line."""
    return text.replace("$", "$$")


class Make(HostileTest):
    def make(self, directory, *arguments, check=True):
        return eb.run(["make", "-j4", "--no-print-directory"] + list(arguments), directory,
                      self.env, check)

    def test_checkouts(self):
        for name in HOSTILE:
            with self.subTest(name):
                top = os.path.join(self.tmp, name)
                source = os.path.join(eb.make_checkout(top, "proj"), "examples")
                # The generator as a program of its own, as in the report.
                step = "VORLIX=" + os.path.join(PREFIX, "bin", "vorlix")
                self.make(source, step, "VORLIX_CHECK=1")
                self.assertEqual(eb.run(["./sensor"], source, self.env), eb.PROGRAM_OUTPUT)
                # The check's copy names the source as it is.
                with open(os.path.join(source, "generated", "vorlix_check", "ring.h",
                                       "ring.h"), "rb") as f:
                    copy = f.read()
                ring = os.path.join(source, "ring.c")
                self.assertIn(('"%s"' % ring.replace("\\", "\\\\").replace('"', '\\"'))
                              .encode(), copy)
                # A failing check names that path too.
                eb.edit(os.path.join(source, "ring.c"), "EXPORT void ring_init(Ring *ring)",
                        "EXPORT int ring_unused(void) { return 0; }\n"
                        "EXPORT void ring_init(Ring *ring)")
                out = self.make(source, step, "VORLIX_CHECK=1", check=False)
                self.assertIn(ring + ":", out)
                self.make(source, step, "clean")
                self.assertEqual(os.listdir(os.path.join(source, "generated")), [])
                self.assert_nothing_injected(source)

    def test_install_prefixes(self):
        for name in HOSTILE:
            with self.subTest(name):
                top = self.place(name)
                source = os.path.join(top, "proj", "examples")
                mk = os.path.join(top, "prefix", "share", "vorlix", "vorlix.mk")
                # The include as a makefile writes it.
                include = "VORLIX_MK=" + make_value(mk).replace(" ", "\\ ")
                if " " in name:
                    # make lists the included file as two words: it cannot
                    # name its own prefix, and says so.
                    out = self.make(source, include, check=False)
                    self.assertIn("set VORLIXSTEP to the step program", out)
                    step = ["VORLIXSTEP=" + make_value(os.path.join(top, "prefix", "bin",
                                                                     "vorlixstep"))]
                else:
                    step = []
                out = self.make(source, include, "VORLIX_CHECK=1", *step)
                self.assertIn(os.path.join(top, "prefix", "bin", "vorlixstep"), out)
                self.assertEqual(eb.run(["./sensor"], source, self.env), eb.PROGRAM_OUTPUT)
                # VORLIX: the generator of that prefix as a program of its own.
                self.make(source, include, *step, "clean")
                self.make(source, include, *step,
                          "VORLIX=" + make_value(os.path.join(top, "prefix", "bin", "vorlix")))
                self.assertEqual(eb.run(["./sensor"], source, self.env), eb.PROGRAM_OUTPUT)
                self.make(source, include, *step, "clean")
                self.assertEqual(os.listdir(os.path.join(source, "generated")), [])
                self.assert_nothing_injected(source)


@unittest.skipUnless(shutil.which("ninja"), "ninja is not installed")
class Ninja(HostileTest):
    def test_checkouts_and_prefixes(self):
        for name in HOSTILE:
            with self.subTest(name):
                top = self.place(name)
                source = os.path.join(top, "proj", "examples")
                # The prefix's programs first on PATH, as the README runs it.
                env = dict(self.env, PATH=os.path.join(top, "prefix", "bin") + os.pathsep +
                           self.env["PATH"])
                eb.run(["ninja", "-C", source], self.tmp, env)
                self.assertEqual(eb.run(["generated-ninja/sensor"], source, self.env),
                                 eb.PROGRAM_OUTPUT)
                self.assert_nothing_injected(source)


def meson_string(text):
    return "'%s'" % text.replace("\\", "\\\\").replace("'", "\\'")


@unittest.skipUnless(shutil.which("meson") and shutil.which("ninja"),
                     "meson or ninja is not installed")
class Meson(HostileTest):
    def test_checkout_and_prefix(self):
        top = self.place(ALL_IN_ONE)
        source = os.path.join(top, "proj", "examples")
        native = os.path.join(top, "native.ini")
        with open(native, "w") as f:
            f.write("[binaries]\nvorlixstep = %s\n"
                    % meson_string(os.path.join(top, "prefix", "bin", "vorlixstep")))
        build = os.path.join(top, "proj", "build")
        eb.run(["meson", "setup", "--native-file", native, source, build], self.tmp, self.env)
        eb.run(["ninja", "-C", build], self.tmp, self.env)
        self.assertEqual(eb.run([os.path.join(build, "sensor")], self.tmp, self.env),
                         eb.PROGRAM_OUTPUT)
        self.assert_nothing_injected(top)


@unittest.skipUnless(shutil.which("bazel"), "bazel is not installed")
class Bazel(HostileTest):
    def test_checkout_and_prefix(self):
        top = self.place(ALL_IN_ONE)
        source = os.path.join(top, "proj", "examples")
        prefix = os.path.join(top, "prefix")
        eb.edit(os.path.join(source, "WORKSPACE"), 'path = "/usr/local"',
                'path = "%s"' % prefix.replace("\\", "\\\\").replace('"', '\\"'))
        # Bazel's own tree outside the hostile names: Bazel keeps its output
        # base where the server runs.
        startup = ["bazel", "--output_user_root=" + os.path.join(self.tmp, "bazel-root"),
                   "--nohome_rc", "--max_idle_secs=300"]
        options = ["--nosandbox_debug", "--jobs=4", "--local_cpu_resources=4"]
        for repository, (package, rules) in bazel.STAND_INS.items():
            root = bazel.write_stand_in(os.path.join(self.tmp, "stand-ins"), repository,
                                        package, rules)
            options.append("--override_repository=%s=%s" % (repository, root))
        self.addCleanup(eb.run, startup + ["shutdown"], source, self.env, False)
        r = subprocess.run(startup + ["build"] + options + ["//:sensor"], cwd=source,
                           env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = r.stdout.decode(errors="replace")
        if r.returncode != 0 and "workspace" in output.lower() and " " in top:
            self.skipTest("Bazel cannot take a workspace whose path holds a blank: " +
                          output[-300:])
        self.assertEqual(r.returncode, 0, output)
        self.assertEqual(eb.run([os.path.join(source, "bazel-bin", "sensor")], source, self.env),
                         eb.PROGRAM_OUTPUT)
        self.assert_nothing_injected(top)


if __name__ == "__main__":
    PREFIX = os.path.abspath(sys.argv[1])
    bazel.PREFIX = PREFIX
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
