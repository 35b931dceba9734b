"""The example module and header shown in the README and in vorlix(1) are
what vorlix writes from that module.

Run as: test_documented_examples.py VORLIX README MAN_PAGE
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

VORLIX = README = MAN_PAGE = None


def readme_pair():
    """The two code blocks of the README's "A module and its header" table."""
    with open(README, encoding="utf-8") as f:
        text = f.read()
    section = text.split("## A module and its header", 1)[1].split("\n## ", 1)[0]
    return re.findall(r"```c\n(.*?)```", section, re.S)[:2]


def man_pair():
    """The source and header of the man page's example (the first two
    no-fill blocks), with roff's escapes undone."""
    with open(MAN_PAGE, encoding="utf-8") as f:
        text = f.read()
    blocks = re.findall(r"^\.nf\n(.*?)^\.fi\n", text, re.S | re.M)[:2]
    return [b.replace("\\-", "-").replace("\\e", "\\") for b in blocks]


class DocumentedExamples(unittest.TestCase):
    def check(self, source, header, source_name):
        with tempfile.TemporaryDirectory() as tmp:
            with open(os.path.join(tmp, source_name), "wb") as f:
                f.write(source.encode())
            r = subprocess.run([VORLIX, source_name], cwd=tmp, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
            self.assertEqual((r.returncode, r.stderr), (0, b""))
            with open(os.path.join(tmp, source_name.rsplit(".", 1)[0] + ".h"), "rb") as f:
                written = f.read()
        self.assertEqual(written.decode().replace("\r\n", "\n"), header)

    def test_readme(self):
        source, header = readme_pair()
        self.check(source, header, "names.c")

    def test_man_page(self):
        source, header = man_pair()
        self.check(source, header, "list.c")


if __name__ == "__main__":
    VORLIX, README, MAN_PAGE = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
