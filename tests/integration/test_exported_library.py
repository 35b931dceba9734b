"""A library with a generated header, installed and exported: the header
goes with it (the file set vorlix_headers), and a second project that finds
it with find_package builds against the installed header, with no build
tree of the library and no vorlix around.

Run as: test_exported_library.py CMAKE PREFIX
"""
import os
import shutil
import sys
import tempfile
import unittest

import example_build as eb

CMAKE = PREFIX = None
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "exported_library")


class ExportedLibrary(unittest.TestCase):
    def test_installed_and_found(self):
        tmp = tempfile.mkdtemp(prefix="vorlix-export-")
        self.addCleanup(shutil.rmtree, tmp)
        env = eb.environment_without_vorlixsync()
        producer = os.path.join(tmp, "producer")
        shutil.copytree(os.path.join(HERE, "producer"), producer)
        build = os.path.join(tmp, "build-producer")
        installed = os.path.join(tmp, "installed")
        eb.run([CMAKE, "-S", producer, "-B", build, "-DCMAKE_PREFIX_PATH=" + PREFIX], tmp, env)
        eb.run([CMAKE, "--build", build], tmp, env)
        eb.run([CMAKE, "--install", build, "--prefix", installed], tmp, env)
        header = os.path.join(installed, "include", "counter", "counter.h")
        with open(header, "rb") as f:
            self.assertIn(b"extern int counter_next(void);", f.read())
        with open(os.path.join(installed, "lib", "cmake", "counter", "counterTargets.cmake")) as f:
            targets = f.read()
        # The imported target's include path is the installed header's.
        self.assertTrue('BASE_DIRS "${_IMPORT_PREFIX}/include/counter"' in targets and
                        build not in targets, targets)

        # Nothing of the producer's build or of vorlix is left to find.
        shutil.rmtree(build)
        shutil.rmtree(producer)
        consumer = os.path.join(tmp, "build-consumer")
        eb.run([CMAKE, "-S", os.path.join(HERE, "consumer"), "-B", consumer,
                "-DCMAKE_PREFIX_PATH=" + installed], tmp, env)
        eb.run([CMAKE, "--build", consumer], tmp, env)
        self.assertEqual(eb.run([os.path.join(consumer, "counting")], tmp, env), "2\n")


if __name__ == "__main__":
    CMAKE, PREFIX = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
