#!/usr/bin/env python3
"""Runs the byte-exact cases of vorlixadopt: one directory per case.

Usage: run_cases.py PROGRAM [--runner WORD]... [--only TEXT] [--keep] [--update] CASES_DIR

A case directory holds:
  in/      the files the run starts with; it runs in a copy of this directory
  args     the arguments, split as a POSIX shell splits them
  stdout   what standard output must hold (absent: nothing)
  stderr   what standard error must hold (absent: nothing)
  status   the exit status (absent: 0)
  out/     the files whose bytes the run changes, as they must be afterwards
  platform "posix" or "windows" when the case is for that platform alone
Every other file of in/ must be left as it was, and no file may be added.
--update writes what the runs give as the expected bytes instead of
comparing (check the diff before committing it).
"""
import argparse
import difflib
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

TIMEOUT_SECONDS = 60


def read(path, default=b""):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return default


def snapshot(root):
    """Every file under root, by relative path, with its bytes."""
    files = {}
    for directory, _, names in os.walk(root):
        for name in names:
            path = os.path.join(directory, name)
            files[os.path.relpath(path, root).replace(os.sep, "/")] = read(path)
    return files


def show(data):
    return [repr(line) for line in data.splitlines(keepends=True)] or ["(empty)"]


def differences(label, expected, actual):
    if expected == actual:
        return []
    diff = difflib.unified_diff(show(expected), show(actual), "expected " + label,
                                "actual " + label, lineterm="")
    return list(diff)


def run_case(case_dir, program, runner, keep, update):
    name = os.path.basename(case_dir)
    work = tempfile.mkdtemp(prefix="vorlixadopt-case-")
    run_dir = os.path.join(work, "run")
    # A case whose run starts in an empty directory has no in/ (git keeps
    # no empty directories).
    if os.path.isdir(os.path.join(case_dir, "in")):
        shutil.copytree(os.path.join(case_dir, "in"), run_dir)
    else:
        os.mkdir(run_dir)
    before = snapshot(run_dir)
    args = shlex.split(read(os.path.join(case_dir, "args")).decode())
    try:
        r = subprocess.run(runner + [program] + args, cwd=run_dir, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=TIMEOUT_SECONDS)
        status, stdout, stderr = r.returncode, r.stdout, r.stderr
    except subprocess.TimeoutExpired:
        return ["%s: no end after %d seconds" % (name, TIMEOUT_SECONDS)]
    after = snapshot(run_dir)
    changed = {n: data for n, data in after.items() if before.get(n) != data}
    if update:
        for label, data in (("stdout", stdout), ("stderr", stderr)):
            path = os.path.join(case_dir, label)
            if data:
                with open(path, "wb") as f:
                    f.write(data)
            elif os.path.exists(path):
                os.remove(path)
        status_path = os.path.join(case_dir, "status")
        if status:
            with open(status_path, "w") as f:
                f.write("%d\n" % status)
        elif os.path.exists(status_path):
            os.remove(status_path)
        shutil.rmtree(os.path.join(case_dir, "out"), ignore_errors=True)
        for n, data in changed.items():
            path = os.path.join(case_dir, "out", n)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        shutil.rmtree(work)
        return []
    problems = []
    expected_status = int(read(os.path.join(case_dir, "status"), b"0").decode().strip() or 0)
    if status != expected_status:
        problems.append("exit status %d, expected %d" % (status, expected_status))
    problems += differences("stdout", read(os.path.join(case_dir, "stdout")), stdout)
    problems += differences("stderr", read(os.path.join(case_dir, "stderr")), stderr)
    expected_changes = snapshot(os.path.join(case_dir, "out"))
    for n in sorted(set(changed) | set(expected_changes)):
        if n not in before and n in changed and n not in expected_changes:
            problems.append("%s was made" % n)
        elif n in before and n not in after:
            problems.append("%s is gone" % n)
        else:
            problems += differences(n, expected_changes.get(n, before.get(n, b"")),
                                    after.get(n, b""))
    if keep:
        print("%s: kept in %s" % (name, run_dir))
    else:
        shutil.rmtree(work)
    return ["%s: %s" % (name, p) for p in problems]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("cases")
    parser.add_argument("--runner", action="append", default=[],
                        help="a word of the command that runs the program (an emulator)")
    parser.add_argument("--only", help="run only cases whose name holds this")
    parser.add_argument("--keep", action="store_true", help="leave each run's directory")
    parser.add_argument("--update", action="store_true", help="write the expected bytes")
    parser.add_argument("--platform", default="windows" if os.name == "nt" else "posix")
    options = parser.parse_args()
    program = os.path.abspath(options.program)
    passed = failed = 0
    for name in sorted(os.listdir(options.cases)):
        case_dir = os.path.join(options.cases, name)
        if not os.path.isdir(case_dir) or (options.only and options.only not in name):
            continue
        only = read(os.path.join(case_dir, "platform")).decode().strip()
        if only and only != options.platform:
            continue
        problems = run_case(case_dir, program, options.runner, options.keep, options.update)
        if problems:
            failed += 1
            print("\n".join(problems))
        else:
            passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
