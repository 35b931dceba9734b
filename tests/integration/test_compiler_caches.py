"""The example and a generated project of 300 modules built with the CMake
function through ccache (CMAKE_<LANG>_COMPILER_LAUNCHER), each test with a
cache and a configuration of its own. The hits and misses of every build are
ccache's own counts: a cold build misses every compile; after the build
directory is removed every compile is a direct hit; a second build directory
or a second checkout hits only with CCACHE_BASEDIR; with LINE_DIRECTIVES the
headers name their checkout and still hit across checkouts, and what the
objects' debug information names then.

Run as: test_compiler_caches.py CMAKE PREFIX
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import example_build as eb

CMAKE = PREFIX = None
CCACHE = shutil.which("ccache")
GENERATOR = "Ninja" if shutil.which("ninja") else "Unix Makefiles"
SCALE_MODULES = 300

# A body edit that adds a line: with LINE_DIRECTIVES it moves the line
# numbers of the exports after it, so ring.h changes.
BODY_LINE_EDIT = ("ring.c", "    ring->count = 0;\n", "    ring->count = 0;\n    /* empty */\n")
# The modules of the example that include a generated header; ring.c includes none.
INCLUDERS = 3


def ccache_supports_print_stats():
    if not CCACHE:
        return False
    r = subprocess.run([CCACHE, "--help"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return b"--print-stats" in r.stdout


def scale_project(parent, name, variant="gen"):
    """The scale benchmark's project of SCALE_MODULES modules, built with the
    CMake function (variant check: with its header check), under parent/name."""
    root = os.path.join(parent, name)
    eb.scale_project_maker().write_variant(root, variant, SCALE_MODULES, PREFIX)
    return root


def separately_checked():
    """The scale project's modules whose headers are checked apart from
    their compiles (the two-block shapes): each such check is a compile of
    its own, through the cache too."""
    mp = eb.scale_project_maker()
    return sum(1 for i in range(SCALE_MODULES) if mp.shape_of(i) in ("extern-c", "namespace"))


def object_files(build_dir):
    return sorted(os.path.join(d, f) for d, _, files in os.walk(build_dir)
                  for f in files if f.endswith(".o"))


@unittest.skipUnless(ccache_supports_print_stats(),
                     "ccache (4.x, with --print-stats) is not installed")
class CcacheBuild(unittest.TestCase):

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlix-ccache-")
        self.addCleanup(shutil.rmtree, self.tmp)
        # The user's ccache settings stay out: an empty configuration of the
        # test's own (with CCACHE_CONFIGPATH set, ccache reads no system-wide
        # one) and no CCACHE_ variable but the test's.
        config = os.path.join(self.tmp, "ccache.conf")
        eb.write(config, "")
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("CCACHE_")}
        self.env.update(CCACHE_DIR=os.path.join(self.tmp, "cache"), CCACHE_CONFIGPATH=config)

    def example(self, name, line_directives=False):
        """A checkout of the example under self.tmp; gives its source directory."""
        source = os.path.join(eb.make_checkout(self.tmp, name), "examples")
        if line_directives:
            eb.edit(os.path.join(source, "CMakeLists.txt"), "SOURCES ring.c stats.cpp report.cpp)",
                    "SOURCES ring.c stats.cpp report.cpp LINE_DIRECTIVES)")
        return source

    def build(self, source, build_dir, flags="", example=True):
        """Configures (if not yet) and builds with ccache from zeroed counts;
        gives ccache's counts (direct hits, preprocessed hits, misses)."""
        eb.run([CCACHE, "--zero-stats"], self.tmp, self.env)
        if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
            eb.run([CMAKE, "-S", source, "-B", build_dir, "-G", GENERATOR,
                    "-DCMAKE_PREFIX_PATH=" + PREFIX, "-DCMAKE_BUILD_TYPE=",
                    "-DCMAKE_C_FLAGS=" + flags, "-DCMAKE_CXX_FLAGS=" + flags,
                    "-DCMAKE_C_COMPILER_LAUNCHER=" + CCACHE,
                    "-DCMAKE_CXX_COMPILER_LAUNCHER=" + CCACHE], self.tmp, self.env)
        output = eb.run([CMAKE, "--build", build_dir, "-j4"], self.tmp, self.env)
        stats = {}
        for line in eb.run([CCACHE, "--print-stats"], self.tmp, self.env).splitlines():
            key, _, value = line.partition("\t")
            stats[key] = value
        counts = tuple(int(stats[key]) for key in
                       ("direct_cache_hit", "preprocessed_cache_hit", "cache_miss"))
        if example:
            self.assertEqual(eb.run([os.path.join(build_dir, "sensor")], self.tmp, self.env),
                             eb.PROGRAM_OUTPUT)
        return counts, output

    def assert_cold_then_removed(self, source):
        """Builds source/build into an empty cache, all misses, and again
        after rm -rf of the build directory, all direct hits."""
        build = os.path.join(source, "build")
        self.assert_builds([("cold", source, build, (0, 0, 4))])
        shutil.rmtree(build)
        self.assert_builds([("after rm -rf of the build directory", source, build, (4, 0, 0))])

    def assert_builds(self, steps):
        """steps: (what, source, build directory, (direct, preprocessed, misses))."""
        for what, source, build_dir, expected in steps:
            counts, output = self.build(source, build_dir)
            self.assertEqual(counts, expected, "%s:\n%s" % (what, output))

    def test_a_second_build_or_checkout_misses_without_base_dir(self):
        one, two = self.example("one"), self.example("two")
        self.assert_cold_then_removed(one)
        self.assert_builds([
            # The includers name the build directory's header directory (-I);
            # ring.c, which includes no generated header, hits.
            ("a second build directory", one, os.path.join(one, "build2"),
             (0, 1, INCLUDERS)),
            ("a second checkout", two, os.path.join(two, "build"), (0, 0, 4)),
        ])

    def test_base_dir_makes_every_build_and_checkout_hit(self):
        self.env["CCACHE_BASEDIR"] = self.tmp
        one, two = self.example("one"), self.example("two")
        self.assert_cold_then_removed(one)
        self.assert_builds([
            ("a second build directory", one, os.path.join(one, "build2"), (4, 0, 0)),
            ("a second checkout", two, os.path.join(two, "build"), (4, 0, 0)),
        ])
        # A body edit leaves every header as it was: one compile, one miss.
        eb.wait_for_clock_past(two)
        eb.edit(os.path.join(two, BODY_LINE_EDIT[0]), *BODY_LINE_EDIT[1:])
        self.assert_builds([("a body edit", two, os.path.join(two, "build"), (0, 0, 1))])

    def line_directive_checkouts(self):
        if "." in self.tmp:
            self.skipTest("LINE_DIRECTIVES refuses a source directory holding a \".\": " +
                          self.tmp)
        return self.example("one", True), self.example("two", True)

    def test_line_directives_hit_across_checkouts_with_base_dir(self):
        self.env["CCACHE_BASEDIR"] = self.tmp
        one, two = self.line_directive_checkouts()
        self.assert_builds([("cold", one, os.path.join(one, "build"), (0, 0, 4))])
        build = os.path.join(two, "build")
        # The headers differ, each naming its own checkout; ccache hashes the
        # paths of the preprocessed text's line markers relative to the base
        # directory, so the includers are preprocessed hits.
        with_line_directives = (1, INCLUDERS, 0)
        self.assert_builds([("a second checkout", two, build, with_line_directives)])
        with open(os.path.join(build, "vorlix_headers", "sensor", "ring.h"), "rb") as f:
            header = f.read()
        self.assertIn(b'"%s"' % os.path.join(two, "ring.c").encode(), header)
        self.assertNotIn(one.encode(), header)
        # A body edit that adds a line moves the line numbers in ring.h: every
        # includer compiles again and misses.
        eb.wait_for_clock_past(two)
        eb.edit(os.path.join(two, BODY_LINE_EDIT[0]), *BODY_LINE_EDIT[1:])
        self.assert_builds([("a body edit", two, build, (0, 0, 1 + INCLUDERS))])

    def test_debug_information_of_objects_taken_across_checkouts(self):
        """With -g, ccache hashes the build directory (hash_dir), so a second
        checkout misses; without that, its objects name the first checkout;
        a prefix map makes them hit and name neither."""
        self.env["CCACHE_BASEDIR"] = self.tmp
        cases = [
            # flags ({} is the checkout), ccache settings, counts in the second
            # checkout, the checkout its objects name
            ("-g", {}, (0, 0, 4), "two"),
            ("-g", {"CCACHE_NOHASHDIR": "1"}, (1, INCLUDERS, 0), "one"),
            ("-g -fdebug-prefix-map={}=.", {}, (1, INCLUDERS, 0), None),
            ("-g -ffile-prefix-map={}=.", {}, (1, INCLUDERS, 0), None),
        ]
        one, two = self.line_directive_checkouts()
        base_env = self.env
        for number, (flags, settings, expected, named) in enumerate(cases):
            with self.subTest(flags=flags, settings=settings):
                self.env = dict(base_env, CCACHE_DIR=os.path.join(self.tmp, "cache-%d" % number),
                                **settings)
                builds = [os.path.join(checkout, "build-%d" % number) for checkout in (one, two)]
                counts, output = self.build(one, builds[0], flags.format(one))
                self.assertEqual(counts, (0, 0, 4), output)
                counts, output = self.build(two, builds[1], flags.format(two))
                self.assertEqual(counts, expected, output)
                objects = object_files(builds[1])
                self.assertEqual(len(objects), 4, objects)
                for path in objects:
                    with open(path, "rb") as f:
                        data = f.read()
                    for name, checkout in (("one", one), ("two", two)):
                        self.assertEqual(checkout.encode() in data, name == named,
                                         (os.path.basename(path), name))
        self.env = base_env

    def assert_scale_builds(self, variant, compiles, second_checkout):
        """Builds the scale project (variant) cold, after rm -rf of its build
        directory and in a second checkout, with a base directory: all
        misses, all direct hits, then the counts second_checkout."""
        self.env["CCACHE_BASEDIR"] = self.tmp
        one, two = (scale_project(self.tmp, name, variant) for name in ("one", "two"))
        build = os.path.join(one, "build")
        for what, source, build_dir, expected in [
                ("cold", one, build, (0, 0, compiles)),
                ("after rm -rf", one, build, (compiles, 0, 0)),
                ("a second checkout", two, os.path.join(two, "build"), second_checkout)]:
            if what == "after rm -rf":
                shutil.rmtree(build)
            counts, output = self.build(source, build_dir, example=False)
            self.assertEqual(counts, expected, "%s: %s" % (what, output[-2000:]))

    def test_a_project_of_300_modules_hits_after_rm_rf_and_in_a_second_checkout(self):
        compiles = SCALE_MODULES + 1  # and main.c
        self.assert_scale_builds("gen", compiles, (compiles, 0, 0))

    def test_checked_modules_hit_as_they_do_unchecked(self):
        """With CHECK a plain module's compile takes its header's check copy,
        whose #line directives name the checkout: after rm -rf every compile
        is a direct hit; in a second checkout a preprocessed one, as ccache
        hashes the line markers' paths relative to the base directory. The
        checks apart from the compiles hit after rm -rf; in a second
        checkout they miss, as their line tables (-g1) make ccache hash the
        build directory."""
        apart = separately_checked()
        # main.c and the two-block modules' own compiles take no copy.
        self.assert_scale_builds("check", SCALE_MODULES + 1 + apart,
                                 (1 + apart, SCALE_MODULES - apart, apart))

if __name__ == "__main__":
    CMAKE, PREFIX = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
