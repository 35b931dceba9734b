#!/usr/bin/env python3
"""Runs the byte-exact golden cases of vorlix and vorlixsync.

Usage: run_cases.py --vorlix PATH [--vorlixsync PATH] [--keep]
                    [--runner ARG... --launcher PATH] FILE.cases...

Every case runs in a fresh temporary directory that becomes the program's
current directory.  The program is started with argv[0] set to its bare name
("vorlix" or "vorlixsync") and the build directories put in front of PATH, so
the generator's compare mode finds the update tool.  With --runner (an
emulator such as wine, one --runner per word) and --launcher (the Windows
launch helper), the cases run against Windows programs; marks in the case
file say where Windows differs.  The case file format is described in
README.md next to this script.
"""

import argparse
import difflib
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

from windows_program import launch_environment, windows_path, windows_word

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import report_lines  # noqa: E402

PROGRAMS = ("vorlix", "vorlixsync")
PLATFORMS = ("posix", "windows")
TIMEOUT_SECONDS = 30

# ---------------------------------------------------------------------------
# Case model


class CaseFileError(Exception):
    """A case file that cannot be read; names the file and line."""


class Case:
    def __init__(self, name, path, line):
        self.name = name
        self.where = f"{path}:{line}"
        self.program = "vorlix"
        self.argv0 = None
        self.args = []
        self.cwd = ""           # subdirectory of the case directory to run in
        self.env = {}           # name -> value, or None to remove it
        self.stdin = b""
        self.status = 0
        self.stdout = b""
        self.stderr = b""
        self.inputs = []        # (kind, name, data): file, dir, symlink, hardlink
        self.expect_files = {}  # name -> bytes
        self.expect_gone = set()
        self.only = None        # the one platform the case is for, if any
        self.marked = set()     # what a platform mark set: it wins over the unmarked
        self.cmdline = None     # Windows: the command line after the program name, as typed
        self.banner = True      # vorlix: standard output begins with the banner

    def set(self, what, marked, assign):
        """Applies an unmarked setting unless a mark for this platform set it."""
        if marked:
            self.marked.add(what)
        elif what in self.marked:
            return
        assign()


# ---------------------------------------------------------------------------
# Text notation inside blocks

ESCAPES = {"r": b"\r", "n": b"\n", "t": b"\t", "f": b"\f", "v": b"\v",
           "0": b"\0", "z": b"\x1a",
           "s": b" ", "\\": b"\\", "{": b"{", "}": b"}"}


def unescape(text, where):
    """Decodes a ~ or ^ line: backslash escapes and {TEXT*COUNT} repeats."""
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            if i + 1 >= len(text):
                raise CaseFileError(f"{where}: backslash at end of line")
            e = text[i + 1]
            if e == "x":
                digits = text[i + 2:i + 4]
                if not re.fullmatch(r"[0-9A-Fa-f]{2}", digits):
                    raise CaseFileError(f"{where}: \\x needs two hex digits")
                out.append(int(digits, 16))
                i += 4
                continue
            if e not in ESCAPES:
                raise CaseFileError(f"{where}: unknown escape \\{e}")
            out += ESCAPES[e]
            i += 2
        elif c == "{":
            end = text.find("}", i)
            m = re.fullmatch(r"(.+)\*([0-9]+)", text[i + 1:end]) if end > 0 else None
            if not m:
                raise CaseFileError(f"{where}: repeat must read {{TEXT*COUNT}}")
            out += unescape(m.group(1), where) * int(m.group(2))
            i = end + 1
        else:
            out += c.encode("latin-1")
            i += 1
    return bytes(out)


def parse_modifiers(rest, default_eol, where):
    """Splits 'name [lf] [noeol]' into the name, the line end and the eol flag."""
    eol = default_eol
    last_eol = True
    while True:
        m = re.search(r"(^|\s+)\[([a-z]+)\]$", rest)
        if not m:
            break
        rest = rest[:m.start()]
        mod = m.group(2)
        if mod == "lf":
            eol = b"\n"
        elif mod == "crlf":
            eol = b"\r\n"
        elif mod == "cr":
            eol = b"\r"
        elif mod == "noeol":
            last_eol = False
        else:
            raise CaseFileError(f"{where}: unknown modifier [{mod}]")
    return rest.strip(), eol, last_eol


def block_bytes(lines, eol, last_eol):
    """Joins (kind, bytes) lines: '|' and '~' get the line end, '^' does not."""
    out = b""
    for n, (kind, data) in enumerate(lines):
        out += data
        if kind != "^" and (last_eol or n + 1 < len(lines)):
            out += eol
    return out


# ---------------------------------------------------------------------------
# Case file reader

KEY_RE = re.compile(r"^(program|argv0|args|cmdline|cwd|env|status|platform|banner)"
                    r"(?:\[([a-z]+)\])?:(.*)$")
BLOCK_RE = re.compile(r"^--- (\S+)(.*)$")
MARK_RE = re.compile(r"\s+\[(posix|windows)\]$")


def split_mark(rest):
    """Takes a trailing [posix] or [windows] off a block header."""
    m = MARK_RE.search(rest)
    if not m:
        return rest, None
    return rest[:m.start()], m.group(1)


def read_cases(path, platform="posix"):
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").split("\n")
    cases = []
    case = None
    block = None  # (kind, rest, where, lines)

    def entry(name):
        """An entry's name: on Windows a backslash separates directories too."""
        return name.replace("\\", "/") if platform == "windows" else name

    def finish_block():
        nonlocal block
        if block is None:
            return
        kind, rest, where, body = block
        block = None
        rest, mark = split_mark(rest)
        if mark is not None and mark != platform:
            return
        marked = mark is not None
        if kind in ("file", "stdin"):
            name, eol, last = parse_modifiers(rest, b"\n", where)
        else:
            name, eol, last = parse_modifiers(rest, b"\r\n", where)
        data = block_bytes(body, eol, last)
        if kind == "file":
            if not name:
                raise CaseFileError(f"{where}: file needs a name")
            case.inputs.append(("file", entry(name), data))
        elif kind == "stdin":
            case.set("stdin", marked, lambda: setattr(case, "stdin", data))
        elif kind == "expect":
            what, _, fname = name.partition(" ")
            fname = fname.strip()
            if what in ("stdout", "stderr") and not fname:
                case.set(what, marked, lambda: setattr(case, what, data))
            elif what == "file" and fname:
                fname = entry(fname)
                case.set("file " + fname, marked,
                         lambda: case.expect_files.__setitem__(fname, data))
            else:
                raise CaseFileError(f"{where}: expect stdout, stderr or file NAME")
        else:
            raise CaseFileError(f"{where}: unknown block --- {kind}")

    for number, raw in enumerate(lines, 1):
        where = f"{path}:{number}"
        if raw.startswith("=== "):
            finish_block()
            case = Case(raw[4:].strip(), path, number)
            if not case.name:
                raise CaseFileError(f"{where}: case needs a name")
            if any(c.name == case.name for c in cases):
                raise CaseFileError(f"{where}: second case named {case.name!r}")
            cases.append(case)
            continue
        if block is not None and raw[:1] in ("|", "~", "^"):
            text = raw[1:]
            data = text.encode("latin-1") if raw[0] == "|" else unescape(text, where)
            block[3].append((raw[0], data))
            continue
        if raw.strip() == "" or raw.startswith("#"):
            continue
        if case is None:
            raise CaseFileError(f"{where}: text before the first '=== name' line")
        m = BLOCK_RE.match(raw)
        if m:
            finish_block()
            kind, rest = m.group(1), m.group(2).strip()
            if kind not in ("file", "stdin", "expect") or rest.startswith("gone "):
                rest, mark = split_mark(rest)
                if mark is not None and mark != platform:
                    continue
            if kind == "dir":
                case.inputs.append(("dir", entry(rest), None))
            elif kind in ("symlink", "hardlink"):
                sep = " -> " if kind == "symlink" else " = "
                if sep not in rest:
                    raise CaseFileError(f"{where}: --- {kind} NAME{sep}TARGET")
                name, target = rest.split(sep, 1)
                target = target.strip() if kind == "symlink" else entry(target.strip())
                case.inputs.append((kind, entry(name.strip()), target))
            elif kind == "gone":
                case.expect_gone.add(entry(rest))
            elif kind == "expect" and rest.startswith("gone "):
                case.expect_gone.add(entry(rest[5:].strip()))
            else:
                block = (kind, rest, where, [])
            continue
        m = KEY_RE.match(raw)
        if m:
            finish_block()
            key, mark, value = m.group(1), m.group(2), m.group(3).strip()
            if mark is not None and mark not in PLATFORMS:
                raise CaseFileError(f"{where}: a mark is one of {PLATFORMS}")
            if mark is not None and mark != platform:
                continue
            marked = mark is not None
            if key == "platform":
                if value not in PLATFORMS:
                    raise CaseFileError(f"{where}: platform is one of {PLATFORMS}")
                case.only = value
            elif key == "program":
                if value not in PROGRAMS:
                    raise CaseFileError(f"{where}: program is one of {PROGRAMS}")
                case.program = value
            elif key == "banner":
                if value != "none":
                    raise CaseFileError(f"{where}: banner: none is the one setting")
                case.banner = False
            elif key == "cwd":
                case.cwd = entry(value)
            elif key == "argv0":
                case.set("argv0", marked, lambda: setattr(case, "argv0", value))
            elif key == "args":
                words = shlex.split(value)
                case.set("args", marked, lambda: setattr(case, "args", words))
            elif key == "cmdline":
                if platform != "windows" or not marked:
                    raise CaseFileError(f"{where}: cmdline is for Windows: cmdline[windows]:")
                case.cmdline = value
            elif key == "env":
                if value.startswith("-"):
                    case.env[value[1:]] = None
                elif "=" in value:
                    k, v = value.split("=", 1)
                    case.env[k] = v
                else:
                    raise CaseFileError(f"{where}: env NAME=VALUE or env -NAME")
            elif key == "status":
                status = int(value)
                case.set("status", marked, lambda: setattr(case, "status", status))
            continue
        raise CaseFileError(f"{where}: cannot read line {raw!r}")
    finish_block()
    for case in cases:
        if case.program == "vorlix" and case.banner:
            case.stdout = report_lines.BANNER + case.stdout
    return cases


# ---------------------------------------------------------------------------
# Running one case


def fs(name):
    return name.encode("latin-1")


def make_inputs(root, case):
    """Creates the case's input entries; gives what the directory must hold."""
    expected = {}  # relative bytes path -> ("file", bytes) | ("dir",) | ("link", target)
    for kind, name, data in case.inputs:
        path = os.path.join(root, fs(name))
        parent = os.path.dirname(path)
        os.makedirs(parent, exist_ok=True)
        if kind == "file":
            with open(path, "wb") as f:
                f.write(data)
            expected[fs(name)] = ("file", data)
        elif kind == "dir":
            os.makedirs(path, exist_ok=True)
            expected[fs(name).rstrip(b"/")] = ("dir",)
        elif kind == "symlink":
            os.symlink(fs(data), path)
            expected[fs(name)] = ("link", fs(data))
        elif kind == "hardlink":
            os.link(os.path.join(root, fs(data)), path)
            expected[fs(name)] = expected[fs(data)]
        rel = os.path.dirname(fs(name).rstrip(b"/"))
        while rel:
            expected.setdefault(rel, ("dir",))
            rel = os.path.dirname(rel)
    for name, data in case.expect_files.items():
        expected[fs(name)] = ("file", data)
    for name in case.expect_gone:
        expected.pop(fs(name), None)
    return expected


def snapshot(root):
    found = {}
    for dirpath, dirnames, filenames in os.walk(root):
        for entry in dirnames + filenames:
            full = os.path.join(dirpath, entry)
            rel = os.path.relpath(full, root)
            if os.path.islink(full):
                found[rel] = ("link", os.readlink(full))
            elif os.path.isdir(full):
                found[rel] = ("dir",)
            elif os.path.isfile(full):
                with open(full, "rb") as f:
                    found[rel] = ("file", f.read())
            else:
                found[rel] = ("other",)
    return found


def show(data):
    """A diff of two byte strings, one repr per line end."""
    return [repr(line) for line in data.splitlines(keepends=True)] or ["(empty)"]


def compare(label, expected, actual, problems):
    if expected == actual:
        return
    diff = difflib.unified_diff(show(expected), show(actual),
                                "expected", "actual", lineterm="", n=2)
    problems.append(f"  {label} differs:\n" + "\n".join("    " + d for d in diff))


def describe(entry):
    if entry is None:
        return "nothing"
    if entry[0] == "file":
        return f"a file of {len(entry[1])} bytes"
    if entry[0] == "link":
        return f"a symbolic link to {entry[1]!r}"
    return "a directory" if entry[0] == "dir" else "a special file"


class Runner:
    """How the programs are started: directly, or through an emulator and
    the launch helper that gives a Windows program its exact command line."""

    def __init__(self, programs, prefix, launcher):
        self.programs = programs
        self.prefix = [os.fsencode(p) for p in prefix]
        self.launcher = launcher
        self.platform = "windows" if launcher else "posix"

    def environment(self):
        env = {os.fsencode(k): os.fsencode(v) for k, v in os.environ.items()}
        dirs = sorted({os.path.dirname(p) for p in self.programs.values()})
        path = env.get(b"PATH", b"/usr/bin:/bin")
        env[b"PATH"] = os.pathsep.join(dirs).encode() + b":" + path
        if self.launcher:
            # Wine ignores the Unix PATH; its own PATH ends with WINEPATH.
            env[b"WINEPATH"] = b";".join(windows_path(os.fsencode(d)) for d in dirs)
        # Wine reads names and the environment in the Unix locale's code set.
        env[b"LC_ALL"] = b"C.UTF-8" if self.launcher else b"C"
        for name in (b"SHELL", b"COMSPEC", b"ComSpec"):  # compare mode's default shell
            env.pop(name, None)
        return env

    def command(self, case, program, env):
        """The argv to start and the executable (None: argv[0] is searched)."""
        argv0 = fs(case.argv0 or case.program)
        if not self.launcher:
            return [argv0] + [fs(a) for a in case.args], os.fsencode(program)
        if case.cmdline is not None:
            line = argv0 + b" " + fs(case.cmdline)
        else:
            line = b" ".join([windows_word(argv0)] + [windows_word(fs(a)) for a in case.args])
        launch_environment(env, program, line)
        return self.prefix + [os.fsencode(self.launcher)], None


def run_case(case, runner, keep):
    program = runner.programs.get(case.program)
    if program is None:
        return [f"  no path given for {case.program}"]
    root = tempfile.mkdtemp(prefix="golden-").encode()
    try:
        expected_tree = make_inputs(root, case)
        if case.cwd and fs(case.cwd) not in expected_tree:
            return [f"  cwd {case.cwd} is not among the case's directories"]
        env = runner.environment()
        for k, v in case.env.items():
            if v is None:
                env.pop(fs(k), None)
            else:
                env[fs(k)] = fs(v)
        argv, executable = runner.command(case, program, env)
        try:
            done = subprocess.run(argv, executable=executable,
                                  cwd=os.path.join(root, fs(case.cwd)), env=env,
                                  input=case.stdin, capture_output=True,
                                  timeout=TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            return [f"  timed out after {TIMEOUT_SECONDS} s"]
        problems = []
        if done.returncode != case.status:
            problems.append(f"  exit status: expected {case.status}, actual {done.returncode}")
        compare("stdout", case.stdout, done.stdout, problems)
        compare("stderr", case.stderr, done.stderr, problems)
        actual_tree = snapshot(root)
        for name in sorted(set(expected_tree) | set(actual_tree)):
            want, got = expected_tree.get(name), actual_tree.get(name)
            shown = name.decode("latin-1")
            if want == got:
                continue
            if want and got and want[0] == got[0] == "file":
                compare(f"file {shown}", want[1], got[1], problems)
            else:
                problems.append(f"  entry {shown}: expected {describe(want)},"
                                f" actual {describe(got)}")
        return problems
    finally:
        if keep:
            print(f"  (kept {root.decode()})")
        else:
            shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorlix")
    parser.add_argument("--vorlixsync")
    parser.add_argument("--keep", action="store_true",
                        help="keep every case's directory for inspection")
    parser.add_argument("--only", help="run only cases whose name contains this")
    parser.add_argument("--runner", action="append", default=[],
                        help="a word of the emulator command that starts the programs")
    parser.add_argument("--launcher",
                        help="the Windows launch helper: the programs are Windows programs")
    parser.add_argument("files", nargs="+")
    options = parser.parse_args()
    programs = {name: os.path.abspath(getattr(options, name))
                for name in PROGRAMS if getattr(options, name)}
    runner = Runner(programs, options.runner,
                    os.path.abspath(options.launcher) if options.launcher else None)
    passed = failed = 0
    for path in options.files:
        try:
            cases = read_cases(path, runner.platform)
        except CaseFileError as error:
            print(f"FAIL {error}")
            failed += 1
            continue
        for case in cases:
            if options.only and options.only not in case.name:
                continue
            if case.only and case.only != runner.platform:
                continue
            problems = run_case(case, runner, options.keep)
            if problems:
                failed += 1
                print(f"FAIL {case.name} ({case.where})")
                print("\n".join(problems))
            else:
                passed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
