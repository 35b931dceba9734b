"""What the header directories hold and which one a target reads first: a
renamed source leaves no stale header behind (an includer of the old name
fails in an incremental build as in a clean one), a target's own headers
come before those of another target's sources, a target that would see two
generated headers of one name stops configuring, and a second call for a
target from a subdirectory adds its headers to the target's directory.

Run as: test_header_dirs.py CMAKE PREFIX
"""
import json
import os
import re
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
                # What is left: the headers of the sources listed now, the
                # stamp and depfile of their list of steps where the build
                # tool needs them (the Makefile generators), and the step's
                # record.
                left = sorted(n for n in os.listdir(header_dir) if not n.startswith("."))
                stamps = [] if generator == "Ninja" else [".list.stamp", ".list.stamp.d"]
                self.assertEqual([n for n in left if n.endswith(".h")], ["report.h", "stats.h"])
                self.assertEqual(sorted(n[n.index(".list"):] for n in left if ".list." in n),
                                 stamps, left)
                self.assertEqual(len(left), 2 + len(stamps), left)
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


class UsersFiles(unittest.TestCase):
    """Files of the project's own in a target's header directory: a
    configure_file() header and a link made while configuring, and files put
    there by hand with the names of generated ones."""

    def test_they_survive_every_configure_and_build(self):
        tmp = tempfile.mkdtemp(prefix="vorlix-users-")
        self.addCleanup(shutil.rmtree, tmp)
        env = eb.environment_without_vorlixsync()
        eb.write(os.path.join(tmp, "m.c"), "\n#define EXPORT\nEXPORT int m_value = 2;\n")
        eb.write(os.path.join(tmp, "config.h.in"), "#define CONFIG_VALUE 1\n")
        eb.write(os.path.join(tmp, "extra.txt"), "extra\n")
        eb.write(os.path.join(tmp, "main.c"),
                 '#include <stdio.h>\n#include "config.h"\n#include "m.h"\n'
                 'int main(void) { printf("%d\\n", CONFIG_VALUE + m_value); return 0; }\n')
        eb.write(os.path.join(tmp, "CMakeLists.txt"), """cmake_minimum_required(VERSION 3.20)
project(users LANGUAGES C)
find_package(vorlix 1 REQUIRED)
add_executable(app main.c m.c)
vorlix_generate_headers(app SOURCES m.c)
get_target_property(header_dir app VORLIX_HEADER_DIR)
configure_file(config.h.in "${header_dir}/config.h")
file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/extra.txt" "${header_dir}/extra" SYMBOLIC)
""")
        for generator in eb.CMAKE_GENERATORS:
            with self.subTest(generator):
                build_dir = os.path.join(tmp, "build-" + generator.replace(" ", "_"))
                header_dir = os.path.join(build_dir, "vorlix_headers", "app")
                configure = [CMAKE, "-S", tmp, "-B", build_dir, "-G", generator,
                             "-DCMAKE_PREFIX_PATH=" + PREFIX]
                eb.run(configure, tmp, env)
                self.assertTrue(os.path.isfile(os.path.join(header_dir, "config.h")))
                self.assertTrue(os.path.islink(os.path.join(header_dir, "extra")))
                eb.run([CMAKE, "--build", build_dir], tmp, env)
                self.assertEqual(eb.run([os.path.join(build_dir, "app")], tmp, env), "3\n")
                # Named like what the steps make, put there by hand.
                by_hand = ["mine.h", "mine.h.stamp", "mine.h.stamp.d", "mine.c", "mine.h__"]
                for name in by_hand:
                    eb.write(os.path.join(header_dir, name), "mine\n")
                eb.run(configure, tmp, env)
                eb.run([CMAKE, "--build", build_dir], tmp, env)
                for name in ["config.h", "extra", "m.h"] + by_hand:
                    self.assertTrue(os.path.lexists(os.path.join(header_dir, name)), name)


class LaterCall(unittest.TestCase):
    """app lists first.c in the top directory and more.c from a
    subdirectory, each with a call of its own."""

    def test_a_call_from_a_subdirectory_joins_the_targets_headers(self):
        tmp = tempfile.mkdtemp(prefix="vorlix-later-")
        self.addCleanup(shutil.rmtree, tmp)
        env = eb.environment_without_vorlixsync()
        eb.write(os.path.join(tmp, "first.c"), "\n#define EXPORT\nEXPORT int first = 1;\n")
        eb.write(os.path.join(tmp, "sub", "more.c"), "\n#define EXPORT\nEXPORT int more = 2;\n")
        eb.write(os.path.join(tmp, "main.c"),
                 '#include <stdio.h>\n#include "first.h"\n#include "more.h"\n'
                 'int main(void) { printf("%d\\n", first + more); return 0; }\n')
        eb.write(os.path.join(tmp, "CMakeLists.txt"), """cmake_minimum_required(VERSION 3.20)
project(later LANGUAGES C)
find_package(vorlix 1 REQUIRED)
add_executable(app main.c first.c)
vorlix_generate_headers(app SOURCES first.c CHECK)
add_subdirectory(sub)
""")
        eb.write(os.path.join(tmp, "sub", "CMakeLists.txt"),
                 "target_sources(app PRIVATE more.c)\n"
                 "vorlix_generate_headers(app SOURCES more.c CHECK)\n")
        for generator in eb.CMAKE_GENERATORS:
            with self.subTest(generator):
                build_dir = os.path.join(tmp, "build-" + generator.replace(" ", "_"))
                header_dir = os.path.join(build_dir, "vorlix_headers", "app")
                eb.run([CMAKE, "-S", tmp, "-B", build_dir, "-G", generator,
                        "-DCMAKE_PREFIX_PATH=" + PREFIX], tmp, env)
                # The target of the project's headers writes both.
                eb.run([CMAKE, "--build", build_dir, "--target", "vorlix_headers"], tmp, env)
                self.assertEqual(sorted(n for n in os.listdir(header_dir) if n.endswith(".h")),
                                 ["first.h", "more.h"])
                out = eb.run([CMAKE, "--build", build_dir, "--verbose"], tmp, env)
                # Both headers were checked, in their sources' compiles, with
                # copies in the target's one check directory.
                for module in ("first", "more"):
                    self.assertRegex(out, r"vorlixstep --compile-check .*-o \S*/%s\.c\.o " % module,
                                     out)
                    self.assertTrue(os.path.exists(os.path.join(
                        build_dir, "vorlix_check", "app", module + ".h", module + ".h")))
                self.assertEqual(eb.run([os.path.join(build_dir, "app")], tmp, env), "3\n")


if __name__ == "__main__":
    CMAKE, PREFIX = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
