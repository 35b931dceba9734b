"""Compare mode end to end: vorlix -C hands the new header to vorlixsync.

Run as: test_compare_mode.py VORLIX VORLIXSYNC
"""
import os
import subprocess
import sys

import program_dir
from program_dir import OLD, ProgramDir

SOURCE = b"\nEXPORT int counter = 0;\nint body(void) { return 1; }\n"
HEADER = b"#ifndef M_H\r\n#define M_H\r\n\r\n\r\nextern int counter ;\r\n\r\n#endif\r\n"


class CompareMode(ProgramDir):
    def test_no_header_yet_is_created(self):
        self.write("m.c", SOURCE)
        r = self.run_vorlix("m.c", "-C")
        self.assertEqual(r.stdout, self.report("m.c", "m.h") +
                         b"m.h__ m.h 0 2\r\nm.h created.\r\n")
        self.assertEqual((r.stderr, r.returncode), (b"", 0))
        self.assertEqual(self.read("m.h"), HEADER)
        self.assertEqual(self.files(), ["m.c", "m.h"])

    def test_same_text_keeps_the_header_and_its_time(self):
        self.write("m.c", SOURCE)
        for existing in (HEADER, HEADER.replace(b"\r\n", b"\n")):
            with self.subTest(existing=existing[:20]):
                self.write("m.h", existing)
                os.utime(os.path.join(self.dir, "m.h"), (OLD, OLD))
                r = self.run_vorlix("m.c", "-C")
                self.assertEqual(r.stdout, self.report("m.c", "m.h") + b"No change.\r\n")
                self.assertEqual((r.stderr, r.returncode), (b"", 0))
                self.assertEqual(self.read("m.h"), existing)
                self.assertEqual(os.stat(os.path.join(self.dir, "m.h")).st_mtime, OLD)
                self.assertEqual(self.files(), ["m.c", "m.h"])

    def test_changed_text_replaces_the_header(self):
        self.write("m.c", SOURCE)
        self.write("m.h", b"old\r\n")
        r = self.run_vorlix("m.c", "-c")
        self.assertEqual(r.stdout, self.report("m.c", "m.h") + b"m.h updated.\r\n")
        self.assertEqual((r.stderr, r.returncode), (b"", 0))
        self.assertEqual(self.read("m.h"), HEADER)
        self.assertEqual(self.files(), ["m.c", "m.h"])

    def test_report_lines_come_first_in_a_redirected_stdout(self):
        self.write("m.c", SOURCE)
        with open(os.path.join(self.dir, "out.txt"), "wb") as out:
            r = subprocess.run(["vorlix", "m.c", "-C"], executable=program_dir.VORLIX, cwd=self.dir,
                               env=self.env, stdout=out, stderr=subprocess.PIPE)
        self.assertEqual(r.returncode, 0)
        self.assertEqual(self.read("out.txt"), self.report("m.c", "m.h") +
                         b"m.h__ m.h 0 2\r\nm.h created.\r\n")

    def test_shell_choice(self):
        self.write("m.c", SOURCE)
        cases = {"unset": None, "sh": "/bin/sh", "bash": "/bin/bash",
                 "COMSPEC": None}
        for name, shell in cases.items():
            with self.subTest(shell=name):
                if os.path.exists(os.path.join(self.dir, "m.h")):
                    os.remove(os.path.join(self.dir, "m.h"))
                env = {"PATH": self.env["PATH"]}
                if shell:
                    env["SHELL"] = shell
                if name == "COMSPEC":
                    env["COMSPEC"] = "/bin/sh"
                r = self.run_vorlix("m.c", "-C", env=env)
                self.assertEqual((r.stderr, r.returncode), (b"", 0))
                self.assertEqual(self.read("m.h"), HEADER)
                self.assertEqual(self.files(), ["m.c", "m.h"])

    def test_names_reach_the_tool_unchanged(self):
        # Each name would run a command if the shell interpreted it.
        stems = ["a b", "x;touch MARK;y", "$(touch MARK)", "`touch MARK`", "q'uo\"te",
                 "p|touch MARK", "amp&touch MARK&", "star*", "new\nline"]
        for stem in stems:
            with self.subTest(stem=stem):
                for name in self.files():
                    os.remove(os.path.join(self.dir, name))
                self.write(stem + ".c", SOURCE)
                r = self.run_vorlix(stem + ".c", "-C")
                header = stem + ".h"
                self.assertEqual((r.stderr, r.returncode), (b"", 0))
                tool = f"{header}__ {header} 0 2\n{header} created.\n".encode()
                self.assertEqual(r.stdout, self.report(stem + ".c", header) +
                                 tool.replace(b"\n", b"\r\n"))
                self.assertEqual(self.files(), sorted([stem + ".c", header]))

    def assert_update_failed(self, r, message, stdout_tail=b""):
        self.assertEqual(r.stderr, b"vorlix: line 0 (END): " + message + b"\r\n")
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, self.report("m.c", "m.h") + stdout_tail)
        self.assertEqual(self.read("m.h__"), HEADER)

    def test_tool_that_cannot_run(self):
        self.write("m.c", SOURCE)
        fake = os.path.join(self.dir, ".fake")
        os.mkdir(fake)
        scripts = {"exit126": "exit 126", "signal": "kill -9 $$"}
        for name, body in scripts.items():
            path = os.path.join(fake, name)
            os.mkdir(path)
            with open(os.path.join(path, "vorlixsync"), "w") as f:
                f.write("#!/bin/sh\n" + body + "\n")
            os.chmod(os.path.join(path, "vorlixsync"), 0o755)
        # A PATH on which sh is found, and no update tool.
        sh_only = program_dir.search_path.link_dir(os.path.join(fake, "sh"), {"sh": "/bin/sh"})
        cases = {
            "missing from PATH": {"PATH": self.host_path, "SHELL": "/bin/sh"},
            "no such shell": {"PATH": self.env["PATH"], "SHELL": "/no/such/shell"},
            "shell named without a path is not searched": {"PATH": sh_only, "SHELL": "sh"},
            "tool exits 126": {"PATH": os.path.join(fake, "exit126"), "SHELL": "/bin/sh"},
            "tool dies of a signal": {"PATH": os.path.join(fake, "signal"), "SHELL": "/bin/sh"},
        }
        for name, env in cases.items():
            with self.subTest(case=name):
                self.write("m.h", b"stale\n")
                os.utime(os.path.join(self.dir, "m.h"), (OLD, OLD))
                r = self.run_vorlix("m.c", "-C", env=env)
                self.assertEqual(r.stderr.splitlines()[-1],
                                 b'vorlix: line 0 (END): cannot run update tool "vorlixsync"')
                self.assertEqual(r.returncode, 1)
                self.assertTrue(r.stdout.startswith(self.report("m.c", "m.h")))
                self.assertEqual(self.read("m.h__"), HEADER)
                self.assertEqual(self.read("m.h"), b"stale\n")
                self.assertEqual(os.stat(os.path.join(self.dir, "m.h")).st_mtime, OLD)
                os.remove(os.path.join(self.dir, "m.h__"))

    def test_tool_that_fails_leaves_the_temporary_header(self):
        self.write("m.c", SOURCE)
        os.mkdir(os.path.join(self.dir, "m.h"))
        r = self.run_vorlix("m.c", "-C")
        self.assert_update_failed(r, b'header "m.h" was not updated',
                                  b"vorlixsync: Can't open m.h\r\n")
        self.assertEqual(self.files(), ["m.c", "m.h", "m.h__"])

    def test_update_never_replaces_the_source(self):
        for source, name in (("x.h__", "x.h__"), ("foo.h", "foo.h"), ("foo", "foo")):
            with self.subTest(source=source):
                for old in self.files():
                    os.remove(os.path.join(self.dir, old))
                self.write(source, SOURCE)
                r = self.run_vorlix(source, "-C")
                self.assertEqual(r.stderr, b"vorlix: line 0 (BEGIN): output file \"" +
                                 name.encode() + b"\" would overwrite the source\r\n")
                self.assertEqual(r.returncode, 1)
                self.assertEqual(self.read(source), SOURCE)
                self.assertEqual(self.files(), [source])

    def test_direct_mode_starts_no_tool(self):
        self.write("m.c", SOURCE)
        r = self.run_vorlix("m.c", env={"PATH": "/nowhere", "SHELL": "/no/such/shell"})
        self.assertEqual((r.stdout, r.stderr, r.returncode), (self.report("m.c", "m.h"), b"", 0))
        self.assertEqual(self.files(), ["m.c", "m.h"])


if __name__ == "__main__":
    program_dir.main(sys.argv)
