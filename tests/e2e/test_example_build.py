"""The bundled example builds from generated headers, and a build that
regenerates headers in compare mode recompiles only what really changed.

Run as: test_example_build.py VORLIX VORLIXSYNC EXAMPLES_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

VORLIX = VORLIXSYNC = EXAMPLES = None
SOURCES = ["queue.cpp", "stats.cpp", "main.cpp", "Makefile", "build.ninja"]


class ExampleBuild(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vorlix-example-")
        for name in SOURCES:
            shutil.copy(os.path.join(EXAMPLES, name), self.dir)
        bin_dir = os.path.join(self.dir, ".bin")
        os.mkdir(bin_dir)
        os.symlink(VORLIX, os.path.join(bin_dir, "vorlix"))
        os.symlink(VORLIXSYNC, os.path.join(bin_dir, "vorlixsync"))
        self.env = dict(os.environ, PATH=bin_dir + ":" + os.environ.get("PATH", "/usr/bin:/bin"))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_tool(self, *command):
        r = subprocess.run(command, cwd=self.dir, env=self.env, capture_output=True)
        self.assertEqual(r.returncode, 0, r.stdout.decode() + r.stderr.decode())
        return r.stdout.decode()

    def test_headers_compile_with_and_without_line_directives(self):
        for options in ([], ["-L"]):
            with self.subTest(options=options):
                for module in ("queue.cpp", "stats.cpp"):
                    self.run_tool("vorlix", module, *options)
                self.run_tool("g++", "-fsyntax-only", "-Wall", "-Werror", "main.cpp")

    def edit_body(self):
        path = os.path.join(self.dir, "queue.cpp")
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(text.replace("--q->count;", "q->count -= 1;"))

    def check_incremental(self, build, compiled):
        first = self.run_tool(*build)
        self.assertEqual(self.run_tool("./demo"), "first 1, 3 left of 64, sum 29\n4\n9\n16\n")
        self.assertIn("queue.h created.", first)
        self.edit_body()
        again = self.run_tool(*build)
        self.assertIn("No change.", again)
        self.assertEqual(compiled(again), ["queue.o"])
        self.assertIn("demo", again.split("-o ")[-1])

    def test_make_recompiles_only_the_edited_module(self):
        self.check_incremental(
            ["make", "--no-print-directory"],
            lambda out: sorted(line.split("-o ")[1].split()[0] for line in out.splitlines()
                               if " -c -o " in line))

    @unittest.skipUnless(shutil.which("ninja"), "ninja is not installed")
    def test_ninja_recompiles_only_the_edited_module(self):
        self.check_incremental(
            ["ninja", "-v"],
            lambda out: sorted(line.split("-o ")[1].split()[0] for line in out.splitlines()
                               if " -c -o " in line))


if __name__ == "__main__":
    VORLIX, VORLIXSYNC, EXAMPLES = (os.path.abspath(p) for p in sys.argv[1:4])
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
