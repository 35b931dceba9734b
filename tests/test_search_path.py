"""The tests' search paths hide vorlix's programs and nothing else: a
directory that holds an installed vorlixsync beside the compilers (as
/usr/bin does once vorlix is installed) keeps giving every other program, in
the same order, and a directory without one stays as it is.

Run as: test_search_path.py
"""
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "integration"))
import example_build  # noqa: E402
import search_path  # noqa: E402


class SearchPath(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlix-search-path-")
        self.addCleanup(shutil.rmtree, self.tmp)
        # system: an installed vorlix beside the host's tools; local: tools
        # only; other: a second vorlix and a second cc behind them.
        self.dirs = {name: os.path.join(self.tmp, name) for name in ("system", "local", "other")}
        self.program("system", "cc", "make", *search_path.VORLIX_PROGRAMS)
        self.program("local", "ninja")
        self.program("other", "cc", "vorlix")
        self.path = os.pathsep.join(self.dirs[name] for name in ("system", "local", "other"))

    def program(self, directory, *names):
        os.makedirs(self.dirs[directory], exist_ok=True)
        for name in names:
            path = os.path.join(self.dirs[directory], name)
            with open(path, "w") as f:
                f.write("#!/bin/sh\n")
            os.chmod(path, 0o755)

    def assert_host_tools_only(self, path):
        for name, directory in (("cc", "system"), ("make", "system"), ("ninja", "local")):
            found = shutil.which(name, path=path)
            self.assertIsNotNone(found, (name, path))
            self.assertEqual(os.path.realpath(found),
                             os.path.join(self.dirs[directory], name), path)
        for name in search_path.VORLIX_PROGRAMS:
            self.assertIsNone(shutil.which(name, path=path), (name, path))

    def test_only_vorlix_programs_are_hidden(self):
        path = search_path.host_path(self.path)
        self.assert_host_tools_only(path)
        dirs = path.split(os.pathsep)
        self.assertEqual(len(dirs), 3)
        self.assertEqual(dirs[1], self.dirs["local"])
        self.assertNotIn(self.dirs["system"], dirs)
        self.assertEqual(search_path.host_path(self.path), path, "made once per process")

    def test_the_integration_tests_environment_keeps_the_host_tools(self):
        saved = os.environ["PATH"]
        os.environ["PATH"] = self.path
        try:
            env = example_build.environment_without_vorlixsync()
        finally:
            os.environ["PATH"] = saved
        self.assert_host_tools_only(env["PATH"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
