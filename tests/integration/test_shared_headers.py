"""Two targets that list the same generated headers: ten clean parallel builds
(-j8) in a row all succeed, with each header written once per build, for
Ninja and Unix Makefiles.

Run as: test_shared_headers.py CMAKE PREFIX
"""
import os
import shutil
import sys
import unittest

import example_build as eb

CMAKE = PREFIX = None
PROJECT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "shared_headers")
ROUNDS = 10


class SharedHeaders(eb.CheckoutTest):
    TMP_PREFIX = "vorlix-shared-"

    def clean_builds(self, generator, failures):
        build_dir = os.path.join(self.checkout, "build-" + generator.replace(" ", "-"))
        header_dir = os.path.join(build_dir, "vorlix_headers", "first")
        try:
            eb.run([CMAKE, "-S", PROJECT, "-B", build_dir, "-G", generator,
                    "-DCMAKE_PREFIX_PATH=" + PREFIX,
                    "-DEXAMPLE_DIR=" + os.path.join(self.checkout, "examples")],
                   self.tmp, self.env)
            for round_number in range(ROUNDS):
                eb.run([CMAKE, "--build", build_dir, "--target", "clean"], self.tmp, self.env)
                self.assertFalse(os.path.exists(os.path.join(header_dir, "ring.h")))
                log = eb.BuildLog(eb.run([CMAKE, "--build", build_dir, "-j8", "--verbose"],
                                         self.tmp, self.env))
                self.assertEqual(log.generated, sorted(eb.MODULES), (round_number, log.text))
                self.assertNotIn("__", " ".join(os.listdir(header_dir)))
                for program in ("first", "second"):
                    self.assertEqual(eb.run([os.path.join(build_dir, program)], self.tmp,
                                            self.env), eb.PROGRAM_OUTPUT)
            self.assertFalse(os.path.exists(os.path.join(build_dir, "vorlix_headers", "second")))
        except AssertionError as failure:
            failures.append("%s: %s" % (generator, failure))

    def test_ten_clean_parallel_builds(self):
        generators = ["Unix Makefiles"] + (["Ninja"] if shutil.which("ninja") else [])
        failures = []
        eb.run_at_once(self.clean_builds, [(g, failures) for g in generators])
        self.assertEqual(failures, [])


if __name__ == "__main__":
    CMAKE, PREFIX = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
