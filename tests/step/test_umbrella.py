"""vorlixstep --umbrella: one header that includes the headers given, in the
frame of a generated header (its guard from its name), the includes sorted;
replaced only when its text changes, recorded like a header, removed by
--clean; a name it cannot take refused.

Run as: test_umbrella.py VORLIXSTEP VORLIX VORLIXSYNC
"""
import os

import step_dir as sd


class Umbrella(sd.StepDir):
    def setUp(self):
        super().setUp()
        os.mkdir(self.path("h"))

    def run_umbrella(self, *headers):
        return self.step("--umbrella", "--dir", "h", "--header", "sensor-all.h", "--stamp",
                         "h/sensor-all.h.stamp", "--depfile", "h/sensor-all.h.stamp.d", "--",
                         *headers)

    def text(self, *headers):
        lines = "".join('#include "%s"\r\n' % h for h in headers)
        return ("#ifndef SENSOR_ALL_H\r\n#define SENSOR_ALL_H\r\n\r\n%s\r\n#endif\r\n"
                % lines).encode()

    def test_written_once_then_kept_until_its_text_changes(self):
        self.assertEqual(self.run_umbrella("stats.h", "ring.h", "report.h", "ring.h"),
                         (0, "", ""))
        self.assertEqual(self.read("h/sensor-all.h"), self.text("report.h", "ring.h", "stats.h"))
        self.assertEqual(self.read("h/sensor-all.h.stamp.d"),
                         b"h/sensor-all.h.stamp: h/sensor-all.h\nh/sensor-all.h:\n")
        os.utime(self.path("h/sensor-all.h"), ns=(sd.OLD, sd.OLD))

        # The same headers in another order: nothing changes.
        self.assertEqual(self.run_umbrella("ring.h", "report.h", "stats.h"), (0, "", ""))
        self.assertEqual(os.stat(self.path("h/sensor-all.h")).st_mtime_ns, sd.OLD)

        # A module more: the umbrella says so, as a header step does.
        self.assertEqual(self.run_umbrella("ring.h", "report.h", "stats.h", "clock.h"),
                         (0, "sensor-all.h updated.\n", ""))
        self.assertEqual(self.read("h/sensor-all.h"),
                         self.text("clock.h", "report.h", "ring.h", "stats.h"))
        self.assertGreater(os.stat(self.path("h/sensor-all.h")).st_mtime_ns, sd.OLD)
        self.assertEqual(self.files("h"), [".vorlixstep", ".vorlixstep/sensor-all.h.record",
                                           "sensor-all.h", "sensor-all.h.stamp",
                                           "sensor-all.h.stamp.d"])

    def test_recorded_like_a_header(self):
        self.write("h/notes.txt", b"the user's\n")
        self.assertEqual(self.run_umbrella("ring.h"), (0, "", ""))
        status, out, err = self.step("--list", "h")
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out.splitlines(), ["h/sensor-all.h", "h/sensor-all.h.stamp",
                                            "h/sensor-all.h.stamp.d"])
        self.assertEqual(self.step("--clean", "h"), (0, "", ""))
        self.assertEqual(self.files("h"), ["notes.txt"])

    def test_without_a_record_only_the_header_is_left(self):
        status, out, err = self.step("--umbrella", "--no-record", "--dir", "h", "--header",
                                     "all.h", "ring.h")
        self.assertEqual((status, out, err), (0, "", ""))
        self.assertEqual(self.files("h"), ["all.h"])
        self.assertEqual(self.read("h/all.h"), b'#ifndef ALL_H\r\n#define ALL_H\r\n\r\n'
                         b'#include "ring.h"\r\n\r\n#endif\r\n')

    def test_a_header_directory_that_cannot_be_written_fails_the_step(self):
        os.mkdir(self.path("h/sensor-all.h__"))
        os.mkdir(self.path("h/sensor-all.h__/inside"))
        status, out, err = self.run_umbrella("ring.h")
        self.assertEqual((status, out), (1, ""))
        self.assertTrue(err.startswith("vorlixstep: cannot write sensor-all.h__"), err)
        self.assertFalse(os.path.exists(self.path("h/sensor-all.h.stamp")))


if __name__ == "__main__":
    sd.main()
