"""After configure and the one target vorlix_headers, every generated header
of the project is there and nothing is compiled: each entry of
compile_commands.json parses with clang -fsyntax-only, as an editor's
language server would read it before any build.

Run as: test_editor_headers.py CMAKE PREFIX
"""
import json
import os
import shlex
import shutil
import subprocess
import sys
import unittest

import example_build as eb

CMAKE = PREFIX = None


def syntax_only(entry):
    """The entry's compile command for clang, without its output."""
    words = shlex.split(entry["command"])[1:]
    kept = []
    skip = False
    for word in words:
        if skip:
            skip = False
        elif word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif word not in ("-c", "-MD", "-MMD"):
            kept.append(word)
    compiler = "clang" if entry["file"].endswith(".c") else "clang++"
    return [compiler, "-fsyntax-only"] + kept


@unittest.skipUnless(shutil.which("clang"), "clang is not installed")
class EditorHeaders(eb.CheckoutTest):
    TMP_PREFIX = "vorlix-editor-"

    def test_headers_before_any_build(self):
        for generator in eb.CMAKE_GENERATORS:
            with self.subTest(generator):
                self.setUp()
                build_dir = os.path.join(self.checkout, "build")
                eb.run([CMAKE, "-S", os.path.join(self.checkout, "examples"), "-B", build_dir,
                        "-G", generator, "-DCMAKE_PREFIX_PATH=" + PREFIX,
                        "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"], self.tmp, self.env)
                eb.run([CMAKE, "--build", build_dir, "--target", "vorlix_headers"],
                       self.tmp, self.env)
                # What the build wrote, less the step's records.
                made = [name for directory, _, names in os.walk(build_dir) for name in names
                        if ".vorlixstep" not in directory.split(os.sep)]
                self.assertEqual([n for n in made if n.endswith(".o")], [])
                self.assertEqual(sorted(n for n in made if n.endswith(".h")),
                                 ["report.h", "ring.h", "stats.h"])
                with open(os.path.join(build_dir, "compile_commands.json")) as f:
                    entries = json.load(f)
                self.assertEqual(len(entries), 4)
                for entry in entries:
                    r = subprocess.run(syntax_only(entry), cwd=entry["directory"],
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                    self.assertEqual((r.returncode, r.stdout.decode()), (0, ""), entry["file"])


if __name__ == "__main__":
    CMAKE, PREFIX = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
