"""vorlix built inside another project with add_subdirectory: the function
uses the programs of the same build (no vorlixsync on PATH), only what
changed is rebuilt, and vorlix adds no tests, install rules or demo to the
project around it, nor makes the warnings of its own files errors when CI is
set.

Run as: test_subproject.py CMAKE SOURCE_DIR
"""
import os
import shutil
import sys
import unittest

import example_build as eb

CMAKE = SOURCE_DIR = None
PROJECT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "subproject")


class Subproject(eb.CheckoutTest, eb.IncrementalChecks):
    TMP_PREFIX = "vorlix-subproject-"

    def test_same_build(self):
        build_dir = os.path.join(self.checkout, "build")
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        eb.run([CMAKE, "-S", PROJECT, "-B", build_dir] + generator +
               ["-DVORLIX_SOURCE_DIR=" + SOURCE_DIR,
                "-DEXAMPLE_DIR=" + os.path.join(self.checkout, "examples")], self.tmp, self.env)
        self.assertFalse(os.path.exists(os.path.join(build_dir, "vorlix", "CTestTestfile.cmake")))
        self.assertFalse(os.path.exists(os.path.join(build_dir, "CPackConfig.cmake")))
        targets = eb.run([CMAKE, "--build", build_dir, "--target", "help"], self.tmp, self.env)
        self.assertNotIn("demo", targets)
        eb.run([CMAKE, "--build", build_dir, "-j4", "--target", "vorlix", "vorlixsync",
                "vorlixstep"],
               self.tmp, self.env)

        def build():
            return eb.run([CMAKE, "--build", build_dir, "--verbose"], self.tmp, self.env)

        examples = os.path.join(self.checkout, "examples")
        header_dir = os.path.join(build_dir, "vorlix_headers", "sensor")
        self.check_incremental(build, examples, header_dir, os.path.join(build_dir, "sensor"),
                               self.checkout, self.env)

        # The first configure had no vorlixstep to run, and nothing a step
        # had made; now the clean-up after a rename runs the one built here.
        shutil.copy(os.path.join(examples, "ring.c"), os.path.join(examples, "sampler.c"))
        eb.run([CMAKE, "-S", PROJECT, "-B", build_dir, "-DRING=sampler.c"], self.tmp, self.env)
        self.assertEqual(sorted(n for n in os.listdir(header_dir) if n.endswith(".h")),
                         ["report.h", "stats.h"])

    def test_ci_makes_warnings_errors_only_for_vorlix_itself(self):
        # project, option value and the compile flags of vorlix's files.
        cases = [("around vorlix", PROJECT, "OFF"), ("vorlix itself", SOURCE_DIR, "ON")]
        env = dict(self.env, CI="true")
        for name, project, werror in cases:
            with self.subTest(name):
                build_dir = os.path.join(self.tmp, name.replace(" ", "-"))
                eb.run([CMAKE, "-S", project, "-B", build_dir, "-G", "Unix Makefiles",
                        "-DVORLIX_TESTS=OFF", "-DVORLIX_SOURCE_DIR=" + SOURCE_DIR,
                        "-DEXAMPLE_DIR=" + os.path.join(self.checkout, "examples")],
                       self.tmp, env)
                with open(os.path.join(build_dir, "CMakeCache.txt")) as f:
                    option = [line for line in f.read().splitlines()
                              if line.startswith("VORLIX_WERROR:")]
                self.assertEqual(option, ["VORLIX_WERROR:BOOL=" + werror])
                flags = []
                for directory, _, files in os.walk(build_dir):
                    if "flags.make" in files and "vorlix.dir" in directory:
                        with open(os.path.join(directory, "flags.make")) as f:
                            flags.append(f.read())
                self.assertEqual(len(flags), 1)
                self.assertEqual("-Werror" in flags[0], werror == "ON", flags[0])


if __name__ == "__main__":
    CMAKE, SOURCE_DIR = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
