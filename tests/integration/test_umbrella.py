"""vorlix_generate_headers(... UMBRELLA all.h): one header that includes the
generated header of every source listed for the target (also by a call from
a subdirectory), in byte order, with its guard from its name; adding a
module rebuilds the umbrella's includers and nothing else; a no-op build
leaves it alone; a name that a module's header has is refused while
configuring. With Ninja and Unix Makefiles.

Run as: test_umbrella.py CMAKE PREFIX
"""
import os
import shutil
import sys
import tempfile
import unittest

import example_build as eb

CMAKE = PREFIX = None

PROJECT = """cmake_minimum_required(VERSION 3.20)
project(umbrella LANGUAGES C)
find_package(vorlix 1 REQUIRED)
add_executable(app main.c other.c {modules})
vorlix_generate_headers(app SOURCES {modules} UMBRELLA {umbrella})
add_subdirectory(sub)
"""
SUB = "target_sources(app PRIVATE d.c)\nvorlix_generate_headers(app SOURCES d.c)\n"
MODULE = "\n#define EXPORT\nEXPORT int {name}_value = {value};\n"
MAIN = ('#include <stdio.h>\n#include "all.h"\nint other(void);\n'
        'int main(void) {{ printf("%d\\n", {sum} + other()); return 0; }}\n')
OTHER = '#include "a.h"\nint other(void) { return a_value; }\n'


def umbrella_text(headers):
    lines = ["#ifndef ALL_H", "#define ALL_H", ""] + ['#include "%s"' % h for h in headers] + \
        ["", "#endif", ""]
    return "\r\n".join(lines).encode()


class Umbrella(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlix-umbrella-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.env = eb.environment_without_vorlixsync()

    def project(self, root, modules, umbrella="all.h", summed=("a", "b", "d")):
        """Writes the project; a file that is there with the same text is
        left as it is."""
        def write(path, text):
            if os.path.exists(path):
                with open(path) as f:
                    if f.read() == text:
                        return
            eb.write(path, text)

        write(os.path.join(root, "CMakeLists.txt"),
                 PROJECT.format(modules=" ".join(m + ".c" for m in modules), umbrella=umbrella))
        write(os.path.join(root, "sub", "CMakeLists.txt"), SUB)
        write(os.path.join(root, "sub", "d.c"), MODULE.format(name="d", value=4))
        for value, name in enumerate(modules, 1):
            write(os.path.join(root, name + ".c"), MODULE.format(name=name, value=value))
        write(os.path.join(root, "main.c"),
              MAIN.format(sum=" + ".join(m + "_value" for m in summed)))
        write(os.path.join(root, "other.c"), OTHER)

    def test_adding_a_module_rebuilds_the_includers_only(self):
        for generator in eb.CMAKE_GENERATORS:
            with self.subTest(generator):
                root = os.path.join(self.tmp, generator.split()[0])
                build = os.path.join(root, "build")
                umbrella = os.path.join(build, "vorlix_headers", "app", "all.h")
                self.project(root, ["b", "a"])
                configure = [CMAKE, "-S", root, "-B", build, "-G", generator,
                             "-DCMAKE_PREFIX_PATH=" + PREFIX]
                eb.run(configure, self.tmp, self.env)

                def build_log():
                    return eb.BuildLog(eb.run([CMAKE, "--build", build, "--verbose"],
                                              self.tmp, self.env))

                first = build_log()
                self.assertEqual(first.compiled, ["a", "b", "d", "main", "other"], first.text)
                with open(umbrella, "rb") as f:
                    self.assertEqual(f.read(), umbrella_text(["a.h", "b.h", "d.h"]))
                self.assertEqual(eb.run([os.path.join(build, "app")], self.tmp, self.env),
                                 "9\n")  # 2 + 1 + 4, and a again
                before = eb.stamp_of(umbrella)
                noop = build_log()
                self.assertEqual((noop.compiled, noop.linked), ([], False), noop.text)
                self.assertEqual(eb.stamp_of(umbrella), before)

                # c.c joins the call; main.c uses it through the umbrella.
                eb.wait_for_clock_past(root)
                self.project(root, ["b", "a", "c"], summed=("a", "b", "c", "d"))
                eb.run(configure, self.tmp, self.env)
                added = build_log()
                self.assertEqual(added.compiled, ["c", "main"], added.text)
                with open(umbrella, "rb") as f:
                    self.assertEqual(f.read(), umbrella_text(["a.h", "b.h", "c.h", "d.h"]))
                self.assertEqual(eb.run([os.path.join(build, "app")], self.tmp, self.env),
                                 "12\n")

    def test_a_modules_header_name_is_refused(self):
        root = os.path.join(self.tmp, "clash")
        self.project(root, ["a", "b"], umbrella="a.h")
        out = eb.run([CMAKE, "-S", root, "-B", os.path.join(root, "build"),
                      "-DCMAKE_PREFIX_PATH=" + PREFIX], self.tmp, self.env, check=False)
        flat = " ".join(out.split())
        self.assertNotIn("Generating done", flat)
        self.assertIn("vorlix_generate_headers(app): UMBRELLA a.h: %s gives a header of that "
                      "name" % os.path.join(root, "a.c"), flat)


if __name__ == "__main__":
    CMAKE, PREFIX = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
