"""The man pages render without a warning, with groff and with man, and
hold the sections a reader looks for.

Run as: test_man_pages.py MAN_DIR
"""
import os
import shutil
import subprocess
import sys
import unittest

MAN_DIR = None
SECTIONS = {
    "vorlix.1": ["NAME", "SYNOPSIS", "OPTIONS", "SOURCE CONVENTIONS",
                 "HEADER NAME AND GUARD SYMBOL", "CONSTRUCTS TO WRITE DIFFERENTLY",
                 "COMPARE MODE", "EXIT STATUS", "DIAGNOSTICS", "ENVIRONMENT", "LIMITS"],
    "vorlixsync.1": ["NAME", "SYNOPSIS", "MESSAGES", "EXIT STATUS", "NOTES", "LIMITS"],
    "vorlixstep.1": ["NAME", "SYNOPSIS", "OPTIONS", "OUTPUT", "EXIT STATUS"],
    "vorlixadopt.1": ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "WHAT STAYS IN THE BLOCK",
                      "MESSAGES", "EXIT STATUS", "EXAMPLES"],
}


class ManPages(unittest.TestCase):
    def render(self, command):
        r = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
        self.assertEqual((r.returncode, r.stderr.decode()), (0, ""), command)
        return r.stdout.decode()

    @unittest.skipUnless(shutil.which("groff"), "groff is not installed")
    def test_groff_gives_no_warning(self):
        for page in SECTIONS:
            with self.subTest(page):
                self.render(["groff", "-ww", "-man", "-z", os.path.join(MAN_DIR, page)])

    @unittest.skipUnless(shutil.which("man"), "man is not installed")
    def test_man_renders_every_section(self):
        for page, sections in SECTIONS.items():
            with self.subTest(page):
                text = self.render(["man", "-l", os.path.join(MAN_DIR, page)])
                headings = [line for line in text.splitlines() if line[:1].isalpha()]
                for section in sections:
                    self.assertIn(section, headings)


if __name__ == "__main__":
    MAN_DIR = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
