"""vorlix.mk's own rules: header names derived as vorlix derives them (and
the names it would not give a header of its own refused), one warning per
shared guard symbol, no file of the user's replaced or listed for clean,
the files of a source no longer listed removed before the steps run, and
the installed copy using the programs of its own prefix.

Run as: test_make_rules.py PREFIX
"""
import os
import subprocess
import sys
import unittest

import example_build as eb

PREFIX = None


class MakeRules(eb.CheckoutTest):
    TMP_PREFIX = "vorlix-mk-"

    def setUp(self):
        super().setUp()
        self.vorlix = os.path.join(PREFIX, "bin", "vorlix")
        self.project = os.path.join(self.checkout, "project")

    def make(self, sources, *arguments, body="all: $(VORLIX_HEADERS)\n", mk=None,
             vorlix=True):
        """Writes project/Makefile for sources and runs make there."""
        eb.write(os.path.join(self.project, "Makefile"),
              "VORLIX_SOURCES := %s\nVORLIX_OUTDIR ?= generated\ninclude %s\n%s"
              "clean:\n\trm -f $(VORLIX_GENERATED)\n"
              % (" ".join(sources), mk or os.path.join(self.checkout, "vorlix.mk"), body))
        command = ["make", "--no-print-directory"] + (["VORLIX=" + self.vorlix] if vorlix else [])
        try:
            r = subprocess.run(command + list(arguments), cwd=self.project, env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
        except subprocess.TimeoutExpired as expired:
            # make that reads its makefiles again and again for a header
            # that never appears.
            return "timeout", (expired.stdout or b"").decode()[-2000:]
        return r.returncode, r.stdout.decode()

    def source(self, name, text="\n#define EXPORT\nEXPORT int value;\n"):
        eb.write(os.path.join(self.project, name), text)

    def test_names_vorlix_would_not_give_a_header_of_their_own(self):
        for name in [".x.c", "module", "-a.c", "a=b.c", "x.h", "c:x.c"]:
            with self.subTest(name):
                self.source(name)
                status, out = self.make([name])
                self.assertEqual(status, 2, out)
                self.assertIn("vorlix.mk: %s: a source's file name must hold a \".\" after its "
                              "first character" % name, out)
                self.assertFalse(os.path.exists(os.path.join(self.project, "generated")), out)

    def test_header_names_as_vorlix_gives_them(self):
        for name in ["a.test.cpp", "b.c", "Mixed.Case.cxx", "d-e.c"]:
            self.source(name)
        status, out = self.make(["a.test.cpp", "b.c", "Mixed.Case.cxx", "d-e.c"])
        self.assertEqual(status, 0, out)
        self.assertEqual(sorted(n for n in os.listdir(os.path.join(self.project, "generated"))
                                if n.endswith(".h")), ["Mixed.h", "a.h", "b.h", "d-e.h"])

    def test_one_warning_per_shared_guard_symbol(self):
        sources = ["m%03d.c" % i for i in range(200)] + ["x1.c", "x2.c", "y.c"]
        for name in sources:
            self.source(name)
        status, out = self.make(sources, "-n")
        # make's own prefix ("vorlix.mk:93: ") left out.
        warnings = [line.split(": ", 1)[1] for line in out.splitlines() if "guard" in line]
        self.assertEqual(warnings, [
            "vorlix.mk: m000.c, m001.c, m002.c and 197 more share the guard symbol M____H: a "
            "file that includes two of these headers sees only the first. Rename them so that "
            "the names differ in a letter.",
            "vorlix.mk: x1.c and x2.c share the guard symbol X__H: a file that includes two of "
            "these headers sees only the first. Rename them so that the names differ in a "
            "letter."], out)

    def test_a_file_of_the_users_is_never_replaced_nor_cleaned(self):
        self.source("src/util.c")
        eb.write(os.path.join(self.project, "generated", "util.c"), "/* the user's own */\n")
        status, out = self.make(["src/util.c"])
        self.assertEqual(status, 2, out)
        self.assertIn("generated/util.c exists and is not one this step made", out)
        status, out = self.make(["src/util.c"], "clean")
        self.assertEqual(status, 0, out)
        with open(os.path.join(self.project, "generated", "util.c")) as f:
            self.assertEqual(f.read(), "/* the user's own */\n")
        # A link it made is cleaned.
        os.remove(os.path.join(self.project, "generated", "util.c"))
        self.assertEqual(self.make(["src/util.c"])[0], 0)
        self.assertTrue(os.path.islink(os.path.join(self.project, "generated", "util.c")))
        self.assertEqual(self.make(["src/util.c"], "clean")[0], 0)
        # The step's record stays until the clean-up goes through vorlixstep --clean.
        self.assertEqual([n for n in os.listdir(os.path.join(self.project, "generated"))
                          if n != ".vorlixstep"], [])

    def test_a_renamed_source_leaves_nothing_behind(self):
        # log.c becomes journal.c; main.c still includes log.h.
        self.source("src/log.c")
        self.source("src/journal.c", "\n#define EXPORT\nEXPORT int journal;\n")
        eb.write(os.path.join(self.project, "main.c"), '#include "log.h"\nint main(void) { return 0; }\n')
        body = ("CPPFLAGS += -Igenerated -MMD -MP\nall: main.o\n-include $(wildcard *.d)\n")
        self.assertEqual(self.make(["src/log.c"], body=body)[0], 0)
        generated = os.path.join(self.project, "generated")
        self.assertIn("log.h", os.listdir(generated))
        status, out = self.make(["src/journal.c"], body=body)
        self.assertNotEqual(status, 0, out)
        self.assertIn("log.h: No such file", out)
        self.assertEqual(sorted(n for n in os.listdir(generated) if n != ".vorlixstep"),
                         ["journal.c", "journal.h", "journal.h.stamp", "vorlix_headers.mk",
                          "vorlix_made.mk"])

    def test_the_installed_copy_uses_its_own_programs(self):
        self.source("b.c")
        status, out = self.make(["b.c"], mk=os.path.join(PREFIX, "share", "vorlix", "vorlix.mk"),
                                vorlix=False)
        self.assertEqual(status, 0, out)
        self.assertIn(os.path.join(PREFIX, "bin", "vorlixstep") + " --dir generated --vorlix " +
                      os.path.join(PREFIX, "bin", "vorlix"), out)
        self.assertTrue(os.path.exists(os.path.join(self.project, "generated", "b.h")))


if __name__ == "__main__":
    PREFIX = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
