"""The record of what the steps made (DIR/.vorlixstep/), and the clean-up
and listing that go by it: --list names what is still the steps', --clean
removes that and nothing else (a name changed since is left, named once,
and dropped; a name never recorded is never touched); the user's files
under a source's name are never taken; a copy where links are refused;
many steps at once in one directory; and a step killed at every platform
call leaves nothing a later run takes for the user's, and removes nothing
of the user's.

Run as: test_record.py VORLIXSTEP VORLIX VORLIXSYNC VORLIXSTEP-FAULT
(the last built over the fault-injecting platform layer).
"""
import os
import shutil
import signal
import subprocess
import unittest

import step_dir as sd

USER_FILES = {"h/notes.txt": b"the user's notes\n", "h/config.h": b"#define CONFIG 1\n"}


def module(i, variant=0):
    return b"\nEXPORT %s m%02d_value;\n" % ([b"int", b"long"][variant], i)


class Record(sd.StepDir):
    def setUp(self):
        super().setUp()
        self.fault_step = sd.EXTRA[0]
        for name, data in USER_FILES.items():
            self.write(name, data)
        os.symlink("notes.txt", self.path("h/extra"))  # a link of the user's

    def source(self, i, variant=0, directory="src"):
        return self.write("%s/m%02d.c" % (directory, i), module(i, variant))

    def step_command(self, i, external=False, directory="h", source=None):
        name = "m%02d" % i
        command = ["--dir", directory] + (self.external() if external else []) + [
            "--source", source or "src/%s.c" % name, "--header", name + ".h",
            "--stamp", "%s/%s.h.stamp" % (directory, name),
            "--depfile", "%s/%s.h.stamp.d" % (directory, name), "--", name + ".c"]
        return command

    def run_module(self, i, external=False, **kwargs):
        return self.step(*self.step_command(i, external), **kwargs)

    def user_files_intact(self, top=None):
        top = top or self.tmp
        for name, data in USER_FILES.items():
            with open(os.path.join(top, name), "rb") as f:
                self.assertEqual(f.read(), data, name)
        self.assertEqual(os.readlink(os.path.join(top, "h/extra")), "notes.txt")

    def made(self, i, external=False, directory="h"):
        names = ["m%02d.h", "m%02d.h.stamp", "m%02d.h.stamp.d"] + (["m%02d.c"] if external else [])
        return [directory + "/" + n % i for n in names]

    def listed(self, *directories):
        status, out, err = self.step("--list", *directories)
        self.assertEqual((status, err), (0, ""))
        return sorted(out.splitlines())

    def test_list_names_what_the_steps_made_in_the_directory_and_below(self):
        for i in range(3):
            self.source(i)
            self.assertEqual(self.run_module(i, external=i == 1), (0, "", ""))
        # A check copy in a directory of its own below, with the guard given.
        os.makedirs(self.path("h/check/m00.h"))
        self.assertEqual(self.step("--dir", "h/check/m00.h", "--line-directives", "--check-copy",
                                   "--guard", "M___H", "--header", "m00.h", "--stamp",
                                   "h/check/m00.h/m00.h.stamp", self.path("src/m00.c")),
                         (0, "", ""))
        # Not looked at: a hidden directory and one behind a link.
        shutil.copytree(self.path("h/check"), self.path("h/.hidden"))
        os.symlink(self.path("h/check"), self.path("h/linked"))
        expected = sorted(self.made(0) + self.made(1, True) + self.made(2) +
                          ["h/check/m00.h/m00.h", "h/check/m00.h/m00.h.stamp"])
        self.assertEqual(self.listed("h"), expected)
        self.assertEqual(self.listed("h/check", "h/missing"),
                         ["h/check/m00.h/m00.h", "h/check/m00.h/m00.h.stamp"])
        # What a user changed is no longer listed.
        self.write("h/m02.h", b"mine now\n")
        self.assertEqual(self.listed("h"), [n for n in expected if n != "h/m02.h"])
        self.assertEqual(self.read("h/.vorlixstep/m00.h.record").split(b"\n")[0],
                         b"vorlixstep record 1")

    def test_clean_removes_only_what_is_still_the_steps(self):
        for i in range(3):
            self.source(i)
            self.assertEqual(self.run_module(i, external=i == 1), (0, "", ""))
        self.write("h/m01.h", b"/* edited by hand */\n")
        status, out, err = self.step("--clean", "h")
        self.assertEqual((status, out), (0, ""))
        self.assertEqual(err, "vorlixstep: warning: h/m01.h was changed since vorlixstep made "
                              "it; it is left\n")
        self.assertEqual(self.files("h"), ["config.h", "extra", "m01.h", "notes.txt"])
        self.user_files_intact()
        # Named once: dropped from the record, then gone with it.
        self.assertEqual(self.step("--clean", "h"), (0, "", ""))
        self.assertEqual(self.read("h/m01.h"), b"/* edited by hand */\n")
        self.assertEqual(self.step("--clean", "h", "gone"), (0, "", ""))

    def test_clean_keeps_the_headers_named(self):
        for i in range(4):
            self.source(i)
            self.assertEqual(self.run_module(i), (0, "", ""))
        self.write("keep.txt", b"m01.h\r\n\nm02.h\n")
        self.assertEqual(self.step("--clean", "--keep", "m00.h", "--keep-file", "keep.txt", "h"),
                         (0, "", ""))
        self.assertEqual(self.listed("h"), sorted(self.made(0) + self.made(1) + self.made(2)))
        self.assertFalse(os.path.exists(self.path("h/m03.h")))
        self.assertFalse(os.path.exists(self.path("h/.vorlixstep/m03.h.record")))
        self.assertEqual(self.step("--clean", "h"), (0, "", ""))
        self.assertEqual(self.files("h"), ["config.h", "extra", "notes.txt"])

    def test_clean_a_keep_file_it_cannot_read_removes_nothing(self):
        self.source(0)
        self.assertEqual(self.run_module(0), (0, "", ""))
        status, out, err = self.step("--clean", "--keep-file", "missing.txt", "h")
        self.assertEqual((status, out), (1, ""))
        self.assertTrue(err.startswith("vorlixstep: cannot read missing.txt"), err)
        self.assertEqual(self.listed("h"), self.made(0))

    def test_a_link_replaced_by_the_users_own_file_is_never_removed(self):
        # The link the step made for src/m00.c becomes the only copy of the
        # source (moved there), or a copy the user edits.
        for name, replace in [("the source moved in", lambda: os.rename(self.path("src/m00.c"),
                                                                        self.path("h/m00.c"))),
                              ("an edited copy", lambda: (os.remove(self.path("h/m00.c")),
                                                          self.write("h/m00.c", b"edited\n")))]:
            with self.subTest(name):
                self.setUp()
                self.source(0)
                self.assertEqual(self.run_module(0, external=True), (0, "", ""))
                replace()
                mine = self.read("h/m00.c")
                if name == "an edited copy":
                    status, out, err = self.run_module(0, external=True)
                    self.assertEqual((status, out), (1, ""))
                    self.assertIn("h/m00.c exists and is not one this step made", err)
                else:
                    # Now the source itself is in the header directory.
                    self.assertEqual(self.step(*self.step_command(0, True, source="h/m00.c")),
                                     (0, "", ""))
                self.assertEqual(self.read("h/m00.c"), mine)
                status, out, err = self.step("--clean", "h")
                self.assertEqual((status, out), (0, ""))
                self.assertEqual(err, "vorlixstep: warning: h/m00.c was changed since vorlixstep "
                                      "made it; it is left\n")
                self.assertEqual(self.read("h/m00.c"), mine)
                self.assertEqual(self.step("--clean", "h"), (0, "", ""))

    def test_a_copy_where_links_are_refused_is_recorded_the_same_way(self):
        env = dict(self.env, VORLIX_FAULT="vorlixstep:link:1+")
        self.source(0)
        self.assertEqual(self.run_module(0, True, program=self.fault_step, env=env), (0, "", ""))
        self.assertFalse(os.path.islink(self.path("h/m00.c")))
        self.assertEqual(self.read("h/m00.c"), module(0))
        self.assertEqual(self.listed("h"), sorted(self.made(0, True)))
        # The source changes: the copy follows.
        self.source(0, 1)
        self.assertEqual(self.run_module(0, True, program=self.fault_step, env=env),
                         (0, "m00.h updated.\n", ""))
        self.assertEqual(self.read("h/m00.c"), module(0, 1))
        # Where links work again, the step's copy becomes a link.
        self.assertEqual(self.run_module(0, True), (0, "", ""))
        self.assertTrue(os.path.islink(self.path("h/m00.c")))
        self.assertEqual(self.run_module(0, True, program=self.fault_step, env=env), (0, "", ""))
        # A copy the user made in its place and edited is neither replaced
        # nor removed.
        os.remove(self.path("h/m00.c"))
        self.write("h/m00.c", b"edited\n")
        status, out, err = self.run_module(0, True, program=self.fault_step, env=env)
        self.assertEqual((status, out), (1, ""))
        self.assertIn("h/m00.c exists and is not one this step made", err)
        self.assertEqual(self.step("--clean", "h")[0], 0)
        self.assertEqual(self.files("h"), ["config.h", "extra", "m00.c", "notes.txt"])

    def test_without_a_record_only_the_steps_outputs_are_left(self):
        self.source(0)
        for external in (False, True):
            with self.subTest(external=external):
                command = self.step_command(0, external)
                self.assertEqual(self.step("--no-record", *command), (0, "", ""))
                self.assertEqual(self.files("h"), sorted(
                    ["config.h", "extra", "notes.txt"] + [n[2:] for n in self.made(0, external)]))
                self.assertEqual(self.listed("h"), [])
                for name in self.made(0, external):
                    os.remove(self.path(name))
        # Nothing shows a link made before as the step's: one that leads
        # elsewhere now is left, and the step fails.
        self.assertEqual(self.step("--no-record", *self.step_command(0, True)), (0, "", ""))
        self.source(0, directory="moved")
        status, out, err = self.step("--no-record",
                                     *self.step_command(0, True, source="moved/m00.c"))
        self.assertEqual((status, out), (1, ""))
        self.assertIn("not one this step made", err)
        self.assertEqual(os.readlink(self.path("h/m00.c")), self.path("src/m00.c"))

    def test_a_header_the_build_tool_removed_is_made_again_without_a_new_record(self):
        # Steps of one directory wait for each other's renames there: a
        # clean build (ninja -t clean) must not cost one more per header.
        self.source(0)
        self.assertEqual(self.run_module(0), (0, "", ""))
        record = self.path("h/.vorlixstep/m00.h.record")
        before = os.stat(record)
        recorded = self.read("h/.vorlixstep/m00.h.record")
        os.remove(self.path("h/m00.h"))
        self.assertEqual(self.run_module(0), (0, "", ""))
        after = os.stat(record)
        self.assertEqual((after.st_ino, after.st_mtime_ns), (before.st_ino, before.st_mtime_ns))
        self.assertEqual(self.listed("h"), sorted(self.made(0)))
        # Other bytes under the name are noted before they are written.
        os.remove(self.path("h/m00.h"))
        self.source(0, variant=1)
        self.assertEqual(self.run_module(0), (0, "", ""))
        self.assertEqual(self.listed("h"), sorted(self.made(0)))
        self.assertNotEqual(self.read("h/.vorlixstep/m00.h.record"), recorded)

    def test_a_record_it_cannot_read_is_started_afresh_and_left_by_clean(self):
        self.source(0)
        self.assertEqual(self.run_module(0), (0, "", ""))
        self.write("h/.vorlixstep/m00.h.record", b"something else\n")
        status, out, err = self.run_module(0)
        self.assertEqual((status, out), (0, ""))
        self.assertEqual(err, "vorlixstep: warning: h/.vorlixstep/m00.h.record is not a record "
                              "this vorlixstep reads; it starts a new one\n")
        self.assertEqual(self.listed("h"), sorted(self.made(0)))
        self.write("h/.vorlixstep/m00.h.record", b"something else\n")
        status, out, err = self.step("--clean", "h")
        self.assertEqual((status, out), (0, ""))
        self.assertIn("is not a record this vorlixstep reads; what it names is left", err)
        self.assertTrue(os.path.exists(self.path("h/m00.h")))

    def test_many_steps_at_once_in_one_directory(self):
        count = 24
        for i in range(count):
            self.source(i)
        for round_ in range(4):
            if round_ == 2:
                for i in range(0, count, 2):
                    self.source(i, 1)
            runs = [subprocess.Popen([sd.STEP] + self.step_command(i, external=i % 3 == 0),
                                     cwd=self.tmp, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE) for i in range(count)]
            for i, run in enumerate(runs):
                out, err = run.communicate(timeout=120)
                updated = b"m%02d.h updated.\n" % i if round_ == 2 and i % 2 == 0 else b""
                self.assertEqual((run.returncode, out, err), (0, updated, b""), (round_, i))
            expected = sorted(n for i in range(count) for n in self.made(i, i % 3 == 0))
            self.assertEqual(self.listed("h"), expected, round_)
            records = sorted(os.listdir(self.path("h/.vorlixstep")))
            self.assertEqual(records, ["m%02d.h.record" % i for i in range(count)])
        self.assertEqual(self.step("--clean", "h"), (0, "", ""))
        self.assertEqual(self.files("h"), ["config.h", "extra", "notes.txt"])
        self.user_files_intact()

    def check_kills(self, prepare, command, header_before):
        """Runs the step killed at its first, second, ... platform call until
        it completes; after each kill, a clean-up of what was left finds
        nothing of the step's it takes for the user's and removes nothing
        of the user's, and the step run again succeeds."""
        prepare()
        scenario = self.path("scenario")
        shutil.copytree(self.tmp, scenario, symlinks=True,
                        ignore=lambda d, names: [n for n in names if d == self.tmp and n in
                                                 ("scenario", "work", "cleaned")])
        work, cleaned = self.path("work"), self.path("cleaned")
        env = dict(self.env)
        for call in range(1, 1000):
            for directory in (work, cleaned):
                shutil.rmtree(directory, ignore_errors=True)
            shutil.copytree(scenario, work, symlinks=True)
            # The paths the command names are below the work directory.
            work_command = [a.replace(self.tmp, work) for a in command]
            env["VORLIX_FAULT"] = "vorlixstep:kill:%d" % call
            run = subprocess.run([self.fault_step] + work_command, cwd=work, env=env,
                                 capture_output=True, timeout=120)
            if run.returncode != -signal.SIGKILL:
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertGreater(call, 10)
                return
            with self.subTest(killed_at=call):
                self.user_files_intact(work)
                header = os.path.join(work, "h/m00.h")
                if header_before:  # the old header, or the new one; never neither
                    self.assertTrue(os.path.isfile(header))
                shutil.copytree(work, cleaned, symlinks=True)
                clean = subprocess.run([sd.STEP, "--clean", "h"], cwd=cleaned, capture_output=True)
                self.assertEqual((clean.returncode, clean.stderr), (0, b""))
                self.assertEqual(sorted(os.listdir(os.path.join(cleaned, "h"))),
                                 ["config.h", "extra", "notes.txt"])
                self.user_files_intact(cleaned)
                again = subprocess.run([sd.STEP] + work_command, cwd=work, capture_output=True)
                self.assertEqual((again.returncode, again.stderr), (0, b""))
                with open(header, "rb") as f:
                    self.assertEqual(f.read(), self.expected_header)
                clean = subprocess.run([sd.STEP, "--clean", "h"], cwd=work, capture_output=True)
                self.assertEqual((clean.returncode, clean.stderr), (0, b""))
                self.assertEqual(sorted(os.listdir(os.path.join(work, "h"))),
                                 ["config.h", "extra", "notes.txt"])
        self.fail("the step never completed")

    def killed_command(self, external, source):
        """The step of m00 with absolute paths, so that copies of the
        temporary directory can run it; in process the source argument is
        the source's path (read from where it is, no link)."""
        h = self.path("h")
        command = ["--dir", h] + (self.external() + ["--source", self.path(source)]
                                  if external else []) + [
            "--header", "m00.h", "--stamp", h + "/m00.h.stamp", "--depfile", h + "/m00.h.stamp.d",
            "--", "m00.c" if external else self.path(source)]
        return command

    def test_a_step_killed_at_any_point_leaves_nothing_taken_for_the_users(self):
        # Digits are no letters: every m00-like name gets the guard M___H.
        first = sd.header_text("M___H", "", "extern int m00_value;")
        changed = sd.header_text("M___H", "", "extern long m00_value;")
        # name, what comes first, the step (external, source), the header it
        # writes, whether a header stands before.
        cases = [
            ("first run of a generator program, with its link", lambda: self.source(0),
             (True, "src/m00.c"), first, False),
            ("the source changed, in process",
             lambda: (self.source(0), self.step(*self.killed_command(False, "src/m00.c")),
                      self.write("src/m00.c", b"\nEXPORT long m00_value;\n")),
             (False, "src/m00.c"), changed, True),
            ("the source moved, so the link the step made follows it",
             lambda: (self.source(0), self.step(*self.killed_command(True, "src/m00.c")),
                      self.write("moved/m00.c", b"\nEXPORT long m00_value;\n")),
             (True, "moved/m00.c"), changed, True),
        ]
        for name, prepare, (external, source), header, header_before in cases:
            with self.subTest(name):
                self.setUp()
                self.expected_header = header
                self.check_kills(prepare, self.killed_command(external, source), header_before)


if __name__ == "__main__":
    sd.main()
