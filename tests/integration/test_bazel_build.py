"""The example built with Bazel and the rule vorlix_headers, from the
installed package, with no network: the program runs and the step leaves
nothing but the declared headers; a body edit writes the header again with
the same bytes and recompiles no includer; an export edit recompiles exactly
the includers; after `bazel clean` a disk cache gives every header and object
back without running anything; the rule refuses what vorlixstep refuses, with
its reasons; a line the leading comment swallows is named. What ran is read
from Bazel's own --explain and execution log.

Run as: test_bazel_build.py PREFIX
"""
import json
import os
import re
import shutil
import subprocess
import sys
import unittest

import example_build as eb

PREFIX = None
# Bazel's C and C++ rules load these two repositories, which it would
# download; forwarding to the built-in rules is all the build needs of them.
STAND_INS = {
    "rules_cc": ("cc", ["cc_binary", "cc_library", "cc_proto_library", "cc_test",
                        "cc_toolchain", "cc_toolchain_suite", "objc_library"]),
    "rules_java": ("java", ["java_binary", "java_import", "java_library", "java_plugin",
                            "java_proto_library", "java_runtime", "java_test",
                            "java_toolchain"]),
}
EXECUTED = re.compile(r"^Executing action '(vorlix|Compiling) (\S+)'", re.M)


def write_stand_in(parent, name, package, rules):
    root = os.path.join(parent, name)
    os.makedirs(os.path.join(root, package))
    for path, text in (("WORKSPACE", ""), ("BUILD", ""), (package + "/BUILD", ""),
                       (package + "/defs.bzl",
                        "".join("def %s(**kwargs):\n    native.%s(**kwargs)\n" % (r, r)
                                for r in rules))):
        with open(os.path.join(root, path), "w") as f:
            f.write(text)
    return root


def offline(tmp):
    """Bazel's start-up options (its tree in tmp, a server that ends by
    itself) and the build options that need no network (the stand-ins)."""
    startup = ["bazel", "--output_user_root=" + os.path.join(tmp, "bazel-root"), "--nohome_rc",
               "--max_idle_secs=300"]
    options = ["--nosandbox_debug", "--jobs=4", "--local_cpu_resources=4"]
    for name, (package, rules) in STAND_INS.items():
        root = write_stand_in(os.path.join(tmp, "stand-ins"), name, package, rules)
        options.append("--override_repository=%s=%s" % (name, root))
    return startup, options


def spawns(path):
    """The spawns of an execution log: JSON objects one after the other."""
    with open(path) as f:
        text = f.read()
    decoder, position, found = json.JSONDecoder(), 0, []
    while True:
        while position < len(text) and text[position].isspace():
            position += 1
        if position == len(text):
            return found
        spawn, position = decoder.raw_decode(text, position)
        found.append(spawn)


@unittest.skipUnless(shutil.which("bazel"), "bazel is not installed")
class BazelBuild(eb.CheckoutTest):
    TMP_PREFIX = "vorlix-bazel-"

    def setUp(self):
        super().setUp()
        self.source = os.path.join(self.checkout, "examples")
        # The installed rule and program, as the example's WORKSPACE expects them.
        eb.edit(os.path.join(self.source, "WORKSPACE"), 'path = "/usr/local"',
                'path = "%s"' % PREFIX)
        self.startup, self.options = offline(self.tmp)
        self.addCleanup(eb.run, self.startup + ["shutdown"], self.source, self.env)
        self.builds = 0

    def build(self, *options):
        """Builds the program; gives the header actions and the compiles that ran
        (as file names) and the spawns of the execution log."""
        self.builds += 1
        explain = os.path.join(self.tmp, "explain-%d.txt" % self.builds)
        log = os.path.join(self.tmp, "execution-%d.json" % self.builds)
        output = eb.run(self.startup + ["build"] + self.options + list(options) +
                        ["--explain=" + explain, "--verbose_explanations",
                         "--execution_log_json_file=" + log, "//:sensor"],
                        self.source, self.env)
        with open(explain) as f:
            executed = EXECUTED.findall(f.read())
        ran = {kind: sorted(name for k, name in executed if k == kind)
               for kind in ("vorlix", "Compiling")}
        return ran, spawns(log), output

    def read(self, name):
        with open(os.path.join(self.source, "bazel-bin", name), "rb") as f:
            return f.read()

    def test_only_what_changed_is_rebuilt(self):
        ran, _, output = self.build()
        self.assertEqual(ran, {"vorlix": ["report.cpp", "ring.c", "stats.cpp"],
                               "Compiling": ["main.cpp", "report.cpp", "ring.c", "stats.cpp"]},
                         output)
        self.assertEqual(eb.run(["bazel-bin/sensor"], self.source, self.env),
                         eb.PROGRAM_OUTPUT)
        # The guard comes from the file name; no path of this machine is in a header.
        headers = {name: self.read(name) for name in ("ring.h", "stats.h", "report.h")}
        self.assertTrue(headers["ring.h"].startswith(b"#ifndef RING_H\r\n#define RING_H\r\n"))
        for name, text in headers.items():
            self.assertNotIn(self.tmp.encode(), text, name)
        # A successful step is quiet: none of vorlix's report lines.
        self.assertNotIn(" -> ", output)
        # Nothing but the headers: no record, no temporary header.
        left = [name for name in os.listdir(os.path.join(self.source, "bazel-bin"))
                if name.startswith(".") or name.endswith("__")]
        self.assertEqual(left, [])

        eb.edit(os.path.join(self.source, eb.BODY_EDIT[0]), *eb.BODY_EDIT[1:])
        ran, _, output = self.build()
        self.assertEqual(ran, {"vorlix": ["ring.c"], "Compiling": ["ring.c"]}, output)
        self.assertEqual(self.read("ring.h"), headers["ring.h"])
        self.assertEqual(eb.run(["bazel-bin/sensor"], self.source, self.env),
                         eb.PROGRAM_OUTPUT)

        eb.edit(os.path.join(self.source, eb.EXPORT_EDIT[0]), *eb.EXPORT_EDIT[1:])
        ran, _, output = self.build()
        self.assertEqual(ran, {"vorlix": ["stats.cpp"], "Compiling": ["report.cpp", "stats.cpp"]},
                         output)
        self.assertNotEqual(self.read("stats.h"), headers["stats.h"])

        ran, _, output = self.build()
        self.assertEqual(ran, {"vorlix": [], "Compiling": []}, output)

    def test_disk_cache_gives_back_every_output_after_clean(self):
        cache = "--disk_cache=" + os.path.join(self.tmp, "disk-cache")
        _, first, output = self.build(cache)
        self.assertTrue(first, output)
        self.assertFalse([s["progressMessage"] for s in first if s["remoteCacheHit"]])
        eb.run(self.startup + ["clean"], self.source, self.env)

        _, again, output = self.build(cache)
        self.assertEqual(sorted(s["progressMessage"] for s in again),
                         sorted(s["progressMessage"] for s in first), output)
        self.assertEqual([s["progressMessage"] for s in again if not s["remoteCacheHit"]], [],
                         output)
        self.assertEqual(eb.run(["bazel-bin/sensor"], self.source, self.env),
                         eb.PROGRAM_OUTPUT)

    def test_a_package_below_the_top_includes_them_through_a_library(self):
        package = os.path.join(self.source, "app")
        os.mkdir(package)
        for name in ("main.cpp",) + eb.MODULES:
            shutil.copy(os.path.join(self.source, name), package)
        with open(os.path.join(package, "BUILD"), "w") as f:
            f.write('load("@vorlix//:share/vorlix/bazel/vorlix.bzl", "vorlix_headers")\n'
                    'vorlix_headers(name = "gen", srcs = ["ring.c", "stats.cpp", "report.cpp"])\n'
                    'cc_library(name = "headers", hdrs = [":gen"], includes = ["."])\n'
                    'cc_binary(name = "sensor", srcs = ["main.cpp", "ring.c", "stats.cpp", '
                    '"report.cpp"], deps = [":headers"])\n')
        eb.run(self.startup + ["build"] + self.options + ["//app:sensor"], self.source, self.env)
        self.assertEqual(eb.run(["bazel-bin/app/sensor"], self.source, self.env),
                         eb.PROGRAM_OUTPUT)

    def test_a_failing_step_shows_what_vorlix_wrote(self):
        with open(os.path.join(self.source, "ring.c"), "ab") as f:
            f.write(b"int broken\0;\n")
        r = subprocess.run(self.startup + ["build"] + self.options + ["//:sensor"],
                           cwd=self.source, env=self.env, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT)
        output = r.stdout.decode(errors="replace")
        self.assertNotEqual(r.returncode, 0, output)
        lines = [line.strip() for line in output.splitlines()]
        for line in ("vorlix 1.0 - header generator", "ring.c -> ring.h"):
            self.assertIn(line, lines, output)
        self.assertRegex(output, r"vorlix: line 0 \(NR=\d+\): file is binary")

    def test_names_vorlixstep_refuses_are_refused_with_its_reasons(self):
        names = ["module", "x.h", "-x.c"]
        answers = eb.run([os.path.join(PREFIX, "bin", "vorlixstep"), "--names", "--"] + names,
                         self.tmp, self.env).splitlines()
        package = os.path.join(self.source, "refused")
        os.mkdir(package)
        for name in ("a.c", "a.test.c") + tuple(names):
            with open(os.path.join(package, name), "w") as f:
                f.write("EXPORT int x;\n")
        with open(os.path.join(package, "BUILD"), "w") as f:
            f.write('load("@vorlix//:share/vorlix/bazel/vorlix.bzl", "vorlix_headers")\n'
                    'vorlix_headers(name = "same", srcs = ["a.c", "a.test.c"])\n' +
                    "".join('vorlix_headers(name = "n%d", srcs = ["%s"])\n' % (i, name)
                            for i, name in enumerate(names)))
        output = eb.run(self.startup + ["build"] + self.options + ["--keep_going", "//refused:all"],
                        self.source, self.env, check=False)
        flat = " ".join(output.split())
        self.assertIn("refused/a.c and refused/a.test.c both give the header a.h", flat)
        for name, answer in zip(names, answers):
            status, reason = answer.split("\t")
            self.assertEqual(status, "refused", answer)
            self.assertIn("refused/%s: %s" % (name, " ".join(reason.split())), flat)
        self.assertFalse(os.path.exists(os.path.join(self.source, "bazel-bin", "refused")))

    def test_a_line_the_leading_comment_swallows_is_named(self):
        package = os.path.join(self.source, "trap")
        os.mkdir(package)
        with open(os.path.join(package, "ring.c"), "w") as f:
            f.write("/* ring */\nEXPORT int ring;\n")
        with open(os.path.join(package, "BUILD"), "w") as f:
            f.write('load("@vorlix//:share/vorlix/bazel/vorlix.bzl", "vorlix_headers")\n'
                    'vorlix_headers(name = "gen", srcs = ["ring.c"])\n')
        output = eb.run(self.startup + ["build"] + self.options + ["//trap:gen"], self.source,
                        self.env)
        self.assertRegex(output, r"(?m)^trap/ring\.c:2: warning: .*; put a blank line before it$")
        self.assertTrue(os.path.exists(os.path.join(self.source, "bazel-bin", "trap", "ring.h")))


if __name__ == "__main__":
    PREFIX = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
