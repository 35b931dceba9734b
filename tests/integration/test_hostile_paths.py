"""Checkouts and install prefixes whose directories hold blanks, "&", ";",
"$", quotes and backslashes, with vorlix.mk (and its header check), the
hand-written build.ninja, the Meson lines and the Bazel rule: the example
builds and runs, the check's messages name the source by its real path, no
shell runs what a directory name holds, and clean leaves nothing of the
steps'. A case the build tool itself cannot take is skipped with the reason.

Run as: test_hostile_paths.py PREFIX
"""
import os
import shlex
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

    def checkout(self, name):
        """A checkout of the example in tmp/NAME/proj; gives its examples/."""
        return os.path.join(eb.make_checkout(os.path.join(self.tmp, name), "proj"), "examples")

    def prefix(self, name):
        """A copy of the installed prefix in tmp/NAME/prefix; gives its path."""
        prefix = os.path.join(self.tmp, name, "prefix")
        shutil.copytree(PREFIX, prefix, symlinks=True)
        return prefix

    def assert_nothing_injected(self):
        for directory, _, files in os.walk(self.tmp):
            self.assertNotIn("INJECTED", files, directory)


def make_value(text):
    """text as the value of a variable on make's command line."""
    return text.replace("$", "$$")


class Make(HostileTest):
    def make(self, directory, *arguments, check=True):
        return eb.run(["make", "-j4", "--no-print-directory"] + list(arguments), directory,
                      self.env, check)

    def test_checkouts(self):
        # The generator as a program of its own, as in the report.
        vorlix = "VORLIX=" + os.path.join(PREFIX, "bin", "vorlix")
        for name in HOSTILE:
            with self.subTest(name):
                source = self.checkout(name)
                ring = os.path.join(source, "ring.c")
                if '"' in name or "\\" in name:
                    # The check's #line directives cannot name such a path:
                    # refused while make reads the makefile; the build works.
                    out = self.make(source, vorlix, "VORLIX_CHECK=1", check=False)
                    self.assertIn("vorlix.mk: the check of ring.c cannot name it in #line "
                                  "directives: its path %s holds" % ring, out)
                    self.assertFalse(os.path.exists(os.path.join(source, "generated")), out)
                    self.make(source, vorlix)
                    self.assertEqual(eb.run(["./sensor"], source, self.env), eb.PROGRAM_OUTPUT)
                    continue
                self.make(source, vorlix, "VORLIX_CHECK=1")
                self.assertEqual(eb.run(["./sensor"], source, self.env), eb.PROGRAM_OUTPUT)
                # The check's copy names the source as it is.
                with open(os.path.join(source, "generated", "vorlix_check", "ring.h",
                                       "ring.h"), "rb") as f:
                    self.assertIn(('"%s"' % ring).encode(), f.read())
                # A failing check names that path too (going on past the
                # checks of ring.h's includers, which fail first at times).
                eb.edit(ring, "EXPORT void ring_init(Ring *ring)",
                        "EXPORT int ring_unused(void) { return 0; }\n"
                        "EXPORT void ring_init(Ring *ring)")
                out = self.make(source, vorlix, "VORLIX_CHECK=1", "-k", check=False)
                self.assertIn(ring + ":", out)
                self.make(source, vorlix, "clean")
                self.assertEqual(os.listdir(os.path.join(source, "generated")), [])
        self.assert_nothing_injected()

    def test_install_prefixes(self):
        for number, name in enumerate(HOSTILE):
            with self.subTest(name):
                source = self.checkout("checkout-%d" % number)
                prefix = self.prefix(name)
                mk = os.path.join(prefix, "share", "vorlix", "vorlix.mk")
                # The include as a makefile writes it.
                include = "VORLIX_MK=" + make_value(mk).replace(" ", "\\ ")
                if " " in name:
                    # make lists the included file as two words: it cannot
                    # name its own prefix, and says so.
                    out = self.make(source, include, check=False)
                    self.assertIn("set VORLIXSTEP to the step program", out)
                    step = ["VORLIXSTEP=" + make_value(os.path.join(prefix, "bin",
                                                                    "vorlixstep"))]
                else:
                    step = []
                out = self.make(source, include, "VORLIX_CHECK=1", *step)
                # (A list of steps is printed into the step program.)
                steps = [shlex.split(line.split("|")[-1]) for line in out.splitlines()
                         if "--header" in line]
                self.assertEqual({words[0] for words in steps},
                                 {os.path.join(prefix, "bin", "vorlixstep")}, out)
                self.assertEqual(eb.run(["./sensor"], source, self.env), eb.PROGRAM_OUTPUT)
                # VORLIX: the generator of that prefix as a program of its own.
                self.make(source, include, *step, "clean")
                self.make(source, include, *step,
                          "VORLIX=" + make_value(os.path.join(prefix, "bin", "vorlix")))
                self.assertEqual(eb.run(["./sensor"], source, self.env), eb.PROGRAM_OUTPUT)
                self.make(source, include, *step, "clean")
                self.assertEqual(os.listdir(os.path.join(source, "generated")), [])
        self.assert_nothing_injected()


@unittest.skipUnless(shutil.which("ninja"), "ninja is not installed")
class Ninja(HostileTest):
    def test_checkouts_and_prefixes(self):
        for name in HOSTILE:
            with self.subTest(name):
                source = self.checkout(name)
                # The prefix's programs first on PATH, as the README runs it.
                env = dict(self.env, PATH=os.path.join(self.prefix(name), "bin") + os.pathsep +
                           self.env["PATH"])
                eb.run(["ninja", "-C", source], self.tmp, env)
                self.assertEqual(eb.run(["generated-ninja/sensor"], source, self.env),
                                 eb.PROGRAM_OUTPUT)
        self.assert_nothing_injected()


def meson_string(text):
    return "'%s'" % text.replace("\\", "\\\\").replace("'", "\\'")


@unittest.skipUnless(shutil.which("meson") and shutil.which("ninja"),
                     "meson or ninja is not installed")
class Meson(HostileTest):
    def build(self, name, native_file):
        """The example in a checkout under name, vorlixstep of a prefix under
        name from a machine file or from PATH."""
        source = self.checkout(name)
        step = os.path.join(self.prefix(name), "bin", "vorlixstep")
        options, env = [], dict(self.env, PATH=os.path.dirname(step) + os.pathsep +
                                self.env["PATH"])
        if native_file:
            # Outside: Meson expands "$HOME" in the option's path.
            native = os.path.join(self.tmp, "native.ini")
            with open(native, "w") as f:
                f.write("[binaries]\nvorlixstep = %s\n" % meson_string(step))
            options, env = ["--native-file", native], self.env
        build = os.path.join(os.path.dirname(source), "build")
        eb.run(["meson", "setup"] + options + [source, build], self.tmp, env)
        self.assertIn(shlex.quote(step), eb.run(["ninja", "-C", build, "-v"], self.tmp, env))
        self.assertEqual(eb.run([os.path.join(build, "sensor")], self.tmp, self.env),
                         eb.PROGRAM_OUTPUT)

    # Meson takes a backslash in a path for a directory separator (the
    # program it runs while configuring becomes a file that is never there,
    # and the build configures again and again).
    NAME = ALL_IN_ONE.replace("\\", "")

    def test_checkout_and_prefix_from_path(self):
        self.build(self.NAME, native_file=False)
        self.assert_nothing_injected()

    def test_checkout_and_prefix_from_a_machine_file(self):
        # A machine file's string cannot hold a "'".
        self.build(self.NAME.replace("'", ""), native_file=True)
        self.assert_nothing_injected()

    def test_a_backslash(self):
        self.skipTest("Meson takes a backslash in a path for a directory separator")


@unittest.skipUnless(shutil.which("bazel"), "bazel is not installed")
class Bazel(HostileTest):
    def build(self, source, prefix):
        """Builds the example in source against prefix; gives Bazel's status
        and output."""
        eb.edit(os.path.join(source, "WORKSPACE"), 'path = "/usr/local"',
                'path = "%s"' % prefix.replace("\\", "\\\\").replace('"', '\\"'))
        # Bazel's own tree outside the hostile names.
        startup, options = bazel.offline(self.tmp)
        self.addCleanup(eb.run, startup + ["shutdown"], source, self.env, False)
        r = subprocess.run(startup + ["build"] + options + ["//:sensor"], cwd=source,
                           env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return r.returncode, r.stdout.decode(errors="replace")

    def test_checkout_and_prefix(self):
        name = ALL_IN_ONE.replace(" ", "")
        source = self.checkout(name)
        status, output = self.build(source, self.prefix(name))
        self.assertEqual(status, 0, output)
        self.assertEqual(eb.run([os.path.join(source, "bazel-bin", "sensor")], source, self.env),
                         eb.PROGRAM_OUTPUT)
        self.assert_nothing_injected()

    def test_a_prefix_holding_a_blank(self):
        source = self.checkout("checkout")
        status, output = self.build(source, self.prefix("blank dir"))
        self.assertEqual(status, 0, output)
        self.assertEqual(eb.run([os.path.join(source, "bazel-bin", "sensor")], source, self.env),
                         eb.PROGRAM_OUTPUT)

    def test_a_checkout_holding_a_blank(self):
        source = self.checkout("blank dir")
        status, output = self.build(source, self.prefix("prefix"))
        if "does not currently work properly from paths containing spaces" in output:
            self.skipTest("Bazel cannot build in a workspace whose path holds a blank")
        self.assertEqual(status, 0, output)


if __name__ == "__main__":
    PREFIX = os.path.abspath(sys.argv[1])
    bazel.PREFIX = PREFIX
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
