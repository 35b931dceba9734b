"""vorlix.mk's own rules: the names make cannot take refused while it reads
the makefile, one warning per shared guard symbol, the step in process unless
VORLIX names a generator, no file of the user's removed or replaced (also
where a step once made a link under its name), what a source no longer listed
left removed before the steps run, the umbrella header, a line the leading
comment swallows, and the installed copy using the programs of its own
prefix.

Run as: test_make_rules.py PREFIX
"""
import os
import re
import shutil
import subprocess
import sys
import unittest

import example_build as eb

PREFIX = None
UTIL = "\n#define EXPORT\nEXPORT int util;\n"


class MakeProject(eb.CheckoutTest):
    """A project directory (self.project) with a Makefile that includes
    vorlix.mk; make runs there with the installed vorlixstep."""
    TMP_PREFIX = "vorlix-mk-"

    def setUp(self):
        super().setUp()
        self.vorlix = os.path.join(PREFIX, "bin", "vorlix")
        self.vorlixstep = os.path.join(PREFIX, "bin", "vorlixstep")
        self.project = os.path.join(self.checkout, "project")

    def make(self, sources, *arguments, body="all: $(VORLIX_HEADERS)\n", mk=None,
             outdir="generated", programs=None, settings=""):
        """Writes project/Makefile for sources (settings before the include,
        body after it) and runs make there; gives the status and everything
        make wrote."""
        eb.write(os.path.join(self.project, "sources.txt"), " ".join(sources))
        # The clean rule as the README shows it.
        eb.write(os.path.join(self.project, "Makefile"),
                 "VORLIX_SOURCES := $(file <sources.txt)\nVORLIX_OUTDIR ?= %s\n%sinclude %s\n%s"
                 "clean:\n\trm -f $(VORLIX_GENERATED)\n"
                 % (outdir, settings, mk or os.path.join(self.checkout, "vorlix.mk"), body))
        if programs is None:
            programs = ["VORLIXSTEP=" + self.vorlixstep]
        command = ["make", "--no-print-directory"] + programs + list(arguments)
        try:
            r = subprocess.run(command, cwd=self.project, env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
        except subprocess.TimeoutExpired as expired:
            # make that reads its makefiles again and again for a header
            # that never appears.
            return "timeout", (expired.stdout or b"").decode()[-2000:]
        return r.returncode, r.stdout.decode(errors="replace")

    def source(self, name, text=UTIL):
        eb.write(os.path.join(self.project, name), text)

    def files(self, directory="generated"):
        """Every file below project/directory, as relative paths, but the
        step's records (in .vorlixstep/)."""
        top = os.path.join(self.project, directory)
        return sorted(os.path.relpath(os.path.join(d, name), top)
                      for d, _, names in os.walk(top) for name in names
                      if ".vorlixstep" not in os.path.relpath(d, top).split(os.sep))

    def generator_routes(self):
        """(name, make arguments): the step in process, and with VORLIX, which
        runs that generator as a program of its own."""
        return [("in process", ["VORLIXSTEP=" + self.vorlixstep]),
                ("VORLIX", ["VORLIX=" + self.vorlix])]


class MakeRules(MakeProject):
    def test_names_make_cannot_take_are_refused_while_it_reads(self):
        for name in ["c:x.c", "a;b.c", "a|b.c", "a%b.c", "a*b.c", "a?b.c", "a[b].c"]:
            with self.subTest(name):
                self.source(name)
                status, out = self.make([name])
                self.assertEqual(status, 2, out)
                self.assertIn("vorlix.mk: %s: make cannot take a file name holding a blank" % name,
                              out)
                self.assertFalse(os.path.exists(os.path.join(self.project, "generated")), out)
        for outdir in ["a;b", "gen%", "x:y"]:
            with self.subTest(outdir):
                self.source("b.c")
                status, out = self.make(["b.c"], outdir=outdir)
                self.assertEqual(status, 2, out)
                self.assertIn('vorlix.mk: VORLIX_OUTDIR "%s": make cannot take' % outdir, out)

    def test_the_step_s_refusal_stops_make_with_its_reason(self):
        names = ["b.c", "module", "x.h"]
        for name in names:
            self.source(name)
        answers = subprocess.run([self.vorlixstep, "--names", "--"] + names, cwd=self.project,
                                 stdout=subprocess.PIPE, check=True).stdout.decode().splitlines()
        status, out = self.make(names)
        self.assertEqual(status, 2, out)
        self.assertEqual(answers[1].split("\t")[0], "refused", answers)
        self.assertIn("vorlix.mk: module: %s" % answers[1].split("\t")[1], out)
        self.assertFalse(os.path.exists(os.path.join(self.project, "generated")), out)

    def test_one_warning_per_shared_guard_symbol(self):
        sources = ["m%03d.c" % i for i in range(200)] + ["x1.c", "x2.c", "y.c"]
        for name in sources:
            self.source(name)
        status, out = self.make(sources, "-n")
        self.assertEqual(status, 0, out)
        # make's own prefix ("vorlix.mk:93: ") left out.
        warnings = [line.split(": ", 1)[1] for line in out.splitlines() if "guard" in line]
        self.assertEqual(warnings, [
            "vorlix.mk: m000.c, m001.c, m002.c and 197 more share the guard symbol M____H: a "
            "file that includes two of these headers sees only the first. Rename them so that "
            "the names differ in a letter.",
            "vorlix.mk: x1.c and x2.c share the guard symbol X__H: a file that includes two of "
            "these headers sees only the first. Rename them so that the names differ in a "
            "letter."], out)

    def test_the_step_runs_in_process_unless_vorlix_names_a_generator(self):
        self.source("src/util.c")
        status, out = self.make(["src/util.c"])
        self.assertEqual(status, 0, out)
        # The steps of up to 16 sources run from one list, printed into
        # the step program.
        self.assertIn("printf '%s\\n' '--header\tutil.h\t--source\tsrc/util.c\t--\tutil.c' | " +
                      self.vorlixstep + " --dir generated --stamp generated/util.h.stamp "
                      "--each -\n", out)
        self.assertNotIn("--vorlix", out)
        self.assertEqual(self.files(), ["util.h", "util.h.stamp", "vorlix_headers.mk"])
        status, out = self.make(["src/util.c"], "clean", programs=["VORLIX=" + self.vorlix])
        self.assertEqual(status, 0, out)
        status, out = self.make(["src/util.c"], programs=["VORLIX=" + self.vorlix])
        self.assertEqual(status, 0, out)
        self.assertIn(self.vorlixstep + " --dir generated --vorlix %s --sync-dir %s --stamp "
                      "generated/util.h.stamp --each -" % (self.vorlix,
                                                          os.path.dirname(self.vorlix)), out)
        self.assertTrue(os.path.islink(os.path.join(self.project, "generated", "util.c")))

    def built_beside_the_makefile(self, programs):
        """A fresh project of src/util.c whose header directory is its own, a
        link to the source there (./util.c) where the step makes one."""
        shutil.rmtree(self.project, ignore_errors=True)
        self.source("src/util.c")
        status, out = self.make(["src/util.c"], outdir=".", programs=programs)
        self.assertEqual(status, 0, out)

    def test_a_source_moved_to_where_its_link_was_is_kept(self):
        # The user moves the source to where the link to it was.
        for route, programs in self.generator_routes():
            with self.subTest(route):
                self.built_beside_the_makefile(programs)
                os.rename(os.path.join(self.project, "src", "util.c"),
                          os.path.join(self.project, "util.c"))
                status, out = self.make(["util.c"], outdir=".", programs=programs)
                self.assertEqual(status, 0, out)
                with open(os.path.join(self.project, "util.c")) as f:
                    self.assertEqual(f.read(), UTIL)
                self.assertTrue(os.path.exists(os.path.join(self.project, "util.h")))
                status, out = self.make(["util.c"], "clean", outdir=".", programs=programs)
                self.assertEqual(status, 0, out)
                with open(os.path.join(self.project, "util.c")) as f:
                    self.assertEqual(f.read(), UTIL)

    def test_clean_keeps_a_copy_the_user_edits_in_place_of_a_link(self):
        for route, programs in self.generator_routes():
            with self.subTest(route):
                self.built_beside_the_makefile(programs)
                copy = os.path.join(self.project, "util.c")
                if os.path.lexists(copy):
                    os.remove(copy)
                eb.write(copy, UTIL + "/* the user's edit */\n")
                status, out = self.make(["src/util.c"], "clean", outdir=".", programs=programs)
                self.assertEqual(status, 0, out)
                with open(copy) as f:
                    self.assertEqual(f.read(), UTIL + "/* the user's edit */\n")
                self.assertEqual(sorted(os.listdir(self.project)),
                                 ["Makefile", "sources.txt", "src", "util.c"])

    def test_a_file_of_the_users_is_never_replaced_nor_cleaned(self):
        self.source("src/util.c")
        mine = os.path.join(self.project, "generated", "util.c")
        eb.write(mine, "/* the user's own */\n")
        status, out = self.make(["src/util.c"], programs=["VORLIX=" + self.vorlix])
        self.assertEqual(status, 2, out)
        self.assertIn("util.c", out)
        # In process the step needs no link: the build goes on beside it.
        status, out = self.make(["src/util.c"])
        self.assertEqual(status, 0, out)
        for programs in (["VORLIX=" + self.vorlix], ["VORLIXSTEP=" + self.vorlixstep]):
            status, out = self.make(["src/util.c"], "clean", programs=programs)
            self.assertEqual(status, 0, out)
            with open(mine) as f:
                self.assertEqual(f.read(), "/* the user's own */\n")
        self.assertEqual(self.files(), ["util.c"])

    def test_a_renamed_source_leaves_nothing_behind(self):
        # log.c becomes journal.c; main.c still includes log.h.
        self.source("src/log.c")
        self.source("src/journal.c", "\n#define EXPORT\nEXPORT int journal;\n")
        eb.write(os.path.join(self.project, "main.c"),
                 '#include "log.h"\nint main(void) { return 0; }\n')
        # A file of the user's beside the headers, and one named like a
        # header that no step made.
        eb.write(os.path.join(self.project, "generated", "config.h"), "#define CONFIG 1\n")
        eb.write(os.path.join(self.project, "generated", "old.h.stamp"), "")
        body = ("CPPFLAGS += -Igenerated -MMD -MP\nall: main.o\n-include $(wildcard *.d)\n")
        for route, programs in self.generator_routes():
            with self.subTest(route):
                status, out = self.make(["src/log.c"], body=body, programs=programs)
                self.assertEqual(status, 0, out)
                self.assertIn("log.h", self.files())
                status, out = self.make(["src/journal.c"], body=body, programs=programs)
                self.assertNotEqual(status, 0, out)
                self.assertIn("log.h: No such file", out)
                made = (["journal.c"] if route == "VORLIX" else []) + [
                    "journal.h", "journal.h.stamp"]
                self.assertEqual(self.files(), sorted(["config.h", "old.h.stamp",
                                                       "vorlix_headers.mk"] + made))
                self.assertEqual(self.make(["src/journal.c"], "clean", programs=programs)[0], 0)
                self.assertEqual(self.files(), ["config.h", "old.h.stamp"])
                self.assertEqual(sorted(os.listdir(os.path.join(self.project, "generated"))),
                                 ["config.h", "old.h.stamp"])
                for name in ("main.o", "main.d"):
                    os.remove(os.path.join(self.project, name))

    def test_generated_lists_what_still_is_the_steps(self):
        self.source("src/util.c")
        self.source("b.c")
        body = "all: $(VORLIX_HEADERS)\nshow:\n\t@printf '%s\\n' $(VORLIX_GENERATED)\n"
        self.assertEqual(self.make(["src/util.c", "b.c"], body=body, programs=[
            "VORLIX=" + self.vorlix])[0], 0)
        # The user replaces the link and edits a header by hand.
        link = os.path.join(self.project, "generated", "util.c")
        os.remove(link)
        eb.write(link, "/* mine */\n")
        with open(os.path.join(self.project, "generated", "b.h"), "a") as f:
            f.write("/* edited */\n")
        status, out = self.make(["src/util.c", "b.c"], "show", body=body,
                                programs=["VORLIX=" + self.vorlix])
        self.assertEqual(status, 0, out)
        listed = [line for line in out.splitlines() if line.startswith("generated/")]
        # The link to b.c is still the step's; the copy in place of the link
        # to util.c and the edited b.h are not.
        # (One list for both sources: its stamp is named after its last header.)
        self.assertEqual(sorted(listed), ["generated/b.c", "generated/b.h.stamp", "generated/util.h",
                                          "generated/vorlix_headers.mk"], out)

    def test_lists_that_change_with_the_sources_cost_no_clean_up(self):
        # 17 sources are two lists of steps; one more in front moves the
        # second list's first source into the first list, and the first
        # list's stamp is then named after another header. The step program
        # notes how it is run.
        log = os.path.join(self.checkout, "steps.log")
        wrapper = os.path.join(self.checkout, "vorlixstep")
        eb.write(wrapper, '#!/bin/sh\necho "$1" >> %s\nexec %s "$@"\n' % (log, self.vorlixstep))
        os.chmod(wrapper, 0o755)
        programs = ["VORLIXSTEP=" + wrapper]
        sources = ["m%s.c" % chr(ord("a") + i) for i in range(17)]
        for name in sources:
            self.source(name, "\nEXPORT int %s_value;\n" % name[:2])
        status, out = self.make(sources, programs=programs)
        self.assertEqual(status, 0, out)
        self.assertEqual(out.count("--each -"), 2, out)
        headers = os.path.join(self.project, "generated")
        times = {name: os.stat(os.path.join(headers, name[:2] + ".h")).st_mtime_ns
                 for name in sources}
        self.source("a.c", "\nEXPORT int a_value;\n")
        status, out = self.make(["a.c"] + sources, programs=programs)
        self.assertEqual(status, 0, out)
        self.assertEqual({name: os.stat(os.path.join(headers, name[:2] + ".h")).st_mtime_ns
                          for name in sources}, times)
        # Nothing to do now, and nothing to clean up while make reads the
        # makefile: the step program runs for the names and the listing.
        os.remove(log)
        status, out = self.make(["a.c"] + sources, programs=programs)
        self.assertEqual((status, out), (0, "make: Nothing to be done for 'all'.\n"))
        with open(log) as f:
            self.assertEqual(f.read().split(), ["--names", "--list"])

    def test_make_reads_its_makefiles_again_only_when_a_header_changed(self):
        # The step program notes how it is run: each reading of the
        # makefiles asks it for the names.
        log = os.path.join(self.checkout, "steps.log")
        wrapper = os.path.join(self.checkout, "vorlixstep")
        eb.write(wrapper, '#!/bin/sh\necho "$1" >> %s\nexec %s "$@"\n' % (log, self.vorlixstep))
        os.chmod(wrapper, 0o755)
        body = ("all: $(VORLIX_SOURCES:.c=.o)\nCPPFLAGS += -I$(VORLIX_OUTDIR) -MMD -MP\n"
                "-include $(wildcard *.d)\n")
        for name in ("a.c", "b.c"):
            self.source(name, '\n#include "a.h"\n#define EXPORT\nEXPORT int %s_f(void)\n{\n'
                              '    return 1;\n}\n' % name[0])
        status, out = self.make(["a.c", "b.c"], body=body, programs=["VORLIXSTEP=" + wrapper])
        self.assertEqual(status, 0, out)
        for edit, old, new, compiled in [
                ("a body edit", "return 1;", "return 2;", ["a.o"]),
                ("an export edit", "int a_f(void)", "long a_f(void)", ["a.o", "b.o"])]:
            with self.subTest(edit):
                eb.wait_for_clock_past(self.project)
                eb.edit(os.path.join(self.project, "a.c"), old, new)
                os.remove(log)
                status, out = self.make(["a.c", "b.c"], body=body,
                                        programs=["VORLIXSTEP=" + wrapper])
                self.assertEqual(status, 0, out)
                self.assertEqual(sorted(re.findall(r"-o (\S+\.o)", out)), compiled, out)
                with open(log) as f:
                    runs = f.read().split()
                readings = 2 if edit == "an export edit" else 1
                self.assertEqual(runs.count("--names"), readings, (runs, out))

    def test_the_installed_copy_uses_its_own_programs(self):
        self.source("b.c")
        status, out = self.make(["b.c"], mk=os.path.join(PREFIX, "share", "vorlix", "vorlix.mk"),
                                programs=[])
        self.assertEqual(status, 0, out)
        self.assertIn("| " + self.vorlixstep + " --dir generated --stamp generated/b.h.stamp",
                      out)
        self.assertTrue(os.path.exists(os.path.join(self.project, "generated", "b.h")))


class Umbrella(MakeProject):
    SETTINGS = "VORLIX_UMBRELLA := all.h\n"
    BODY = "CPPFLAGS += -Igenerated -MMD -MP\nall: main.o other.o\n-include $(wildcard *.d)\n"

    def test_adding_a_module_rebuilds_the_umbrella_s_includers_only(self):
        self.source("ring.c", "\n#define EXPORT\nEXPORT int ring;\n")
        self.source("stats.c", "\n#define EXPORT\nEXPORT int stats;\n")
        eb.write(os.path.join(self.project, "main.c"),
                 '#include "all.h"\nint main(void) { return ring + stats; }\n')
        eb.write(os.path.join(self.project, "other.c"), '#include "ring.h"\nint other;\n')
        status, out = self.make(["stats.c", "ring.c"], body=self.BODY, settings=self.SETTINGS)
        self.assertEqual(status, 0, out)
        self.assertEqual(eb.BuildLog(out).compiled, ["main", "other"], out)
        with open(os.path.join(self.project, "generated", "all.h"), "rb") as f:
            self.assertEqual(f.read(), b'#ifndef ALL_H\r\n#define ALL_H\r\n\r\n'
                             b'#include "ring.h"\r\n#include "stats.h"\r\n\r\n#endif\r\n')
        status, out = self.make(["stats.c", "ring.c"], body=self.BODY, settings=self.SETTINGS)
        self.assertEqual((status, eb.BuildLog(out).compiled), (0, []), out)
        self.assertNotIn("--umbrella", out)

        eb.wait_for_clock_past(self.project)
        self.source("alpha.c", "\n#define EXPORT\nEXPORT int alpha;\n")
        status, out = self.make(["stats.c", "ring.c", "alpha.c"], body=self.BODY, settings=self.SETTINGS)
        self.assertEqual(status, 0, out)
        self.assertEqual(eb.BuildLog(out).compiled, ["main"], out)
        with open(os.path.join(self.project, "generated", "all.h"), "rb") as f:
            self.assertIn(b'\r\n#include "alpha.h"\r\n#include "ring.h"\r\n', f.read())
        # A module that leaves the list leaves the umbrella too.
        status, out = self.make(["stats.c", "ring.c"], body=self.BODY, settings=self.SETTINGS)
        self.assertEqual((status, eb.BuildLog(out).compiled), (0, ["main"]), out)
        self.assertNotIn("alpha.h", self.files())

    def test_a_name_clash_with_a_module_s_header_is_refused(self):
        self.source("all.c")
        status, out = self.make(["all.c"], body="all: ;\n", settings=self.SETTINGS)
        self.assertEqual(status, 2, out)
        self.assertIn("vorlix.mk: VORLIX_UMBRELLA all.h is the header of all.c", out)


# Lines the leading comment copy swallows (name: text, the line): an export
# block that opens right after the comment, and an EXPORT line that is the
# first line; the block, the declaration are lost from the header.
SWALLOWED = {
    "ring.c": ("""/* ring.c - a ring buffer */
#ifndef EXPORT
typedef struct Ring { int count; } Ring;
#endif
#define EXPORT

EXPORT int ring_count(const Ring *ring)
{
    return ring->count;
}
""", 2),
    "first.c": ("EXPORT int first;\n\n#define EXPORT\nEXPORT int second;\n", 1),
}


class SwallowedLine(MakeProject):
    def test_a_line_the_leading_comment_swallows_is_named(self):
        for name, (text, line) in SWALLOWED.items():
            with self.subTest(name):
                shutil.rmtree(self.project, ignore_errors=True)
                source = os.path.join("src", name)
                self.source(source, text)
                status, out = self.make([source])
                self.assertEqual(status, 0, out)
                self.assertRegex(out, r"(?m)^%s:%d: warning: .*; put a blank line before it$"
                                 % (re.escape(source), line))
                header = os.path.join(self.project, "generated", name.replace(".c", ".h"))
                self.assertTrue(os.path.exists(header))
                # The check fails with that text, as an error at the absolute path.
                status, out = self.make([source], "VORLIX_CHECK=1")
                self.assertEqual(status, 2, out)
                self.assertRegex(out, r"(?m)^%s:%d: error: .*; put a blank line before it$"
                                 % (re.escape(os.path.join(self.project, source)), line))
                self.assertNotIn("check-C.o", out)


if __name__ == "__main__":
    PREFIX = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
