"""What the header directories hold and which one a target reads first: a
renamed source leaves no stale header behind (an includer of the old name
fails in an incremental build as in a clean one), a target's own headers
come before those of another target's sources, and a target that would
see two generated headers of one name stops configuring.

Run as: test_header_dirs.py CMAKE PREFIX
"""
import json
import os
import shutil
import sys
import tempfile
import unittest

import example_build as eb

CMAKE = PREFIX = None


class RenamedSource(eb.CheckoutTest):
    TMP_PREFIX = "vorlix-rename-"

    def test_the_old_header_goes_with_the_old_name(self):
        for generator in eb.CMAKE_GENERATORS:
            with self.subTest(generator):
                self.setUp()
                source = os.path.join(self.checkout, "examples")
                build_dir = os.path.join(self.checkout, "build")
                header_dir = os.path.join(build_dir, "vorlix_headers", "sensor")
                configure = [CMAKE, "-S", source, "-B", build_dir, "-G", generator,
                             "-DCMAKE_PREFIX_PATH=" + PREFIX]
                build = [CMAKE, "--build", build_dir]
                eb.run(configure, self.tmp, self.env)
                eb.run(build, self.tmp, self.env)
                self.assertIn("ring.h", os.listdir(header_dir))

                # ring.c becomes sampler.c; the build files say so, the
                # includers still include ring.h.
                eb.wait_for_clock_past(self.checkout)
                os.rename(os.path.join(source, "ring.c"), os.path.join(source, "sampler.c"))
                eb.edit(os.path.join(source, "CMakeLists.txt"), "ring.c", "sampler.c")
                eb.run(configure, self.tmp, self.env)
                # What is left: the files of the sources listed now.
                kept = ["report.cpp", "report.h", "report.h.stamp", "stats.cpp", "stats.h",
                        "stats.h.stamp"]
                if generator != "Ninja":
                    kept += ["report.h.stamp.d", "stats.h.stamp.d"]
                # The step's record stays until the clean-up goes through vorlixstep --clean.
                self.assertEqual(sorted(n for n in os.listdir(header_dir) if n != ".vorlixstep"),
                                 sorted(kept))
                incremental = eb.run(build, self.tmp, self.env, check=False)
                self.assertRegex(incremental, r"ring\.h: No such file", incremental)
                self.assertNotRegex(incremental, r"(?m)Built target sensor$|Linking", incremental)


class Shadowing(unittest.TestCase):
    """owner lists y.c and z.c; user lists y.c (owned by owner) and its own
    sources."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlix-shadow-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.env = eb.environment_without_vorlixsync()

    def project(self, user_sources):
        root = os.path.join(self.tmp, "p%d" % len(os.listdir(self.tmp)))
        eb.write(os.path.join(root, "owner", "y.c"), "\n#define EXPORT\nEXPORT int y_value = 1;\n")
        eb.write(os.path.join(root, "owner", "z.c"), "\n#ifndef EXPORT\n#define Z_SIZE 1\n#endif\n")
        eb.write(os.path.join(root, "user", "z.cpp"), "\n#ifndef EXPORT\n#define Z_SIZE 2\n#endif\n")
        eb.write(os.path.join(root, "user", "w.c"), "\n#define EXPORT\nEXPORT int w_value = 3;\n")
        eb.write(os.path.join(root, "main.c"),
              '#include <stdio.h>\n#include "y.h"\n#include "w.h"\n'
              'int main(void) { printf("%d\\n", y_value + w_value); return 0; }\n')
        eb.write(os.path.join(root, "CMakeLists.txt"), """cmake_minimum_required(VERSION 3.20)
project(shadow LANGUAGES C CXX)
find_package(vorlix 1 REQUIRED)
add_library(owner STATIC owner/y.c owner/z.c)
vorlix_generate_headers(owner SOURCES owner/y.c owner/z.c)
add_executable(user main.c {sources})
vorlix_generate_headers(user SOURCES {sources})
""".format(sources=" ".join(user_sources)))
        build_dir = os.path.join(root, "build")
        out = eb.run([CMAKE, "-S", root, "-B", build_dir, "-DCMAKE_PREFIX_PATH=" + PREFIX,
                      "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"], self.tmp, self.env, check=False)
        return build_dir, out

    def test_two_headers_of_one_name_stop_configuring(self):
        build_dir, out = self.project(["owner/y.c", "user/z.cpp", "user/w.c"])
        flat = " ".join(out.split())
        self.assertNotIn("Generating done", flat)
        self.assertIn("vorlix_generate_headers(user): user would see two generated headers "
                      "named z.h: {0}/vorlix_headers/user/z.h (from {1}/user/z.cpp) and "
                      "{0}/vorlix_headers/owner/z.h (from {1}/owner/z.c)".format(
                          build_dir, os.path.dirname(build_dir)), flat)

    def test_own_headers_come_first(self):
        build_dir, out = self.project(["owner/y.c", "user/w.c"])
        self.assertIn("Generating done", out)
        with open(os.path.join(build_dir, "compile_commands.json")) as f:
            commands = [e["command"] for e in json.load(f) if e["file"].endswith("main.c")]
        self.assertEqual(len(commands), 1)
        own = commands[0].index("-I" + os.path.join(build_dir, "vorlix_headers", "user"))
        other = commands[0].index("-I" + os.path.join(build_dir, "vorlix_headers", "owner"))
        self.assertLess(own, other, commands[0])
        eb.run([CMAKE, "--build", build_dir], self.tmp, self.env)
        self.assertEqual(eb.run([os.path.join(build_dir, "user")], self.tmp, self.env), "4\n")


if __name__ == "__main__":
    CMAKE, PREFIX = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
