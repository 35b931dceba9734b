"""Two checkouts of the example built with Bazel and the rule vorlix_headers
sharing one --disk_cache, with no network: the second build takes every
action (the header steps, the compiles, the link) from the cache and runs
nothing, and its program and headers are those of the first. What ran is
read from Bazel's execution log.

Run as: test_bazel_disk_cache.py PREFIX
"""
import os
import shutil
import sys
import tempfile
import unittest

import example_build as eb
import test_bazel_build as tb

PREFIX = None


@unittest.skipUnless(shutil.which("bazel"), "bazel is not installed")
class BazelDiskCache(unittest.TestCase):

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlix-bazel-cache-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.env = dict(os.environ)
        # One output root (and so one unpacked Bazel) for both checkouts; each
        # workspace still gets an output base and a server of its own.
        self.startup = ["bazel", "--output_user_root=" + os.path.join(self.tmp, "bazel-root"),
                        "--nohome_rc", "--max_idle_secs=300"]
        self.options = ["--nosandbox_debug", "--jobs=4", "--local_cpu_resources=4",
                        "--disk_cache=" + os.path.join(self.tmp, "disk-cache")]
        for name, (package, rules) in tb.STAND_INS.items():
            root = tb.write_stand_in(os.path.join(self.tmp, "stand-ins"), name, package, rules)
            self.options.append("--override_repository=%s=%s" % (name, root))

    def checkout(self, name):
        source = os.path.join(eb.make_checkout(self.tmp, name), "examples")
        eb.edit(os.path.join(source, "WORKSPACE"), 'path = "/usr/local"', 'path = "%s"' % PREFIX)
        self.addCleanup(eb.run, self.startup + ["shutdown"], source, self.env)
        return source

    def build(self, source):
        """Builds //:sensor in source; gives the execution log's spawns."""
        log = os.path.join(self.tmp, "execution-%s.json" % os.path.basename(
            os.path.dirname(source)))
        output = eb.run(self.startup + ["build"] + self.options +
                        ["--execution_log_json_file=" + log, "//:sensor"], source, self.env)
        self.assertEqual(eb.run(["bazel-bin/sensor"], source, self.env), eb.PROGRAM_OUTPUT)
        return tb.spawns(log), output

    def test_a_second_checkout_takes_every_action_from_the_cache(self):
        one, two = self.checkout("one"), self.checkout("two")
        first, output = self.build(one)
        actions = sorted(spawn["progressMessage"] for spawn in first)
        # Every compile, the link, and a header step for each module.
        for action in ["Compiling " + m for m in ("main.cpp",) + eb.MODULES] + ["Linking sensor"]:
            self.assertIn(action, actions)
        steps = [a for a in actions if not a.startswith(("Compiling ", "Linking "))]
        for module in eb.MODULES:
            self.assertTrue([a for a in steps if a.endswith(" " + module)], (module, actions))
        self.assertEqual([s["progressMessage"] for s in first if s["remoteCacheHit"]], [],
                         output)

        again, output = self.build(two)
        self.assertEqual(sorted(spawn["progressMessage"] for spawn in again), actions, output)
        self.assertEqual([s["progressMessage"] for s in again if not s["remoteCacheHit"]], [],
                         output)
        for name in ("ring.h", "stats.h", "report.h", "sensor"):
            with open(os.path.join(one, "bazel-bin", name), "rb") as a, \
                    open(os.path.join(two, "bazel-bin", name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)


if __name__ == "__main__":
    PREFIX = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
