#!/usr/bin/env python3
"""The scale benchmark (bench/scale/run.sh runs it): the synthetic project of
make_project.py built with generated headers, with generated and checked
headers, and with the same headers written by hand, by each build tool, at
-j the cores this process may run on.

scale.py BUILD_DIR WORK_DIR N...

Build tools (TOOLS, default all): ninja and makefiles (CMake's Ninja and
Unix Makefiles generators, with vorlix_generate_headers) and vorlix.mk (GNU
make). Rows (ROWS, default all): configure (CMake tools only), full-build,
no-op, body-edit, export-edit, and header-step (Ninja only).

Each row's variants are timed back to back in rounds, forwards and
backwards in turn (paired.py), so that the machine's load falls on all of
them; a row prints the median of the per-round ratios to the hand-written
build (and of the checked build to the generated one), the median seconds,
and counts from one run traced by strace (when installed), which do not
move with the machine's load: the programs the run starts (successful
execve calls) and the stat calls that name a path (for Ninja what `ninja -d
stats` counts as node stats), all processes together. The no-op row also
prints the bytes of the build files the build tool reads: build.ninja and
what it includes, or every makefile the make processes read (`make
--debug=v`). The rounds scale with the number of cores, so that a machine
with few takes minutes, not hours.
"""
import os
import re
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import paired  # noqa: E402

ALL_TOOLS = ("ninja", "makefiles", "vorlix.mk")
ALL_ROWS = ("configure", "full-build", "no-op", "body-edit", "export-edit", "header-step")
VARIANTS = ("hand", "gen", "check")
# Rounds on 15 or more cores, the fewest on any machine, and warm-up rounds
# on 15 cores (on fewer than 8, one less).
ROUNDS = {"configure": (7, 3, 2), "full-build": (5, 1, 1), "no-op": (21, 5, 2),
          "body-edit": (7, 1, 2), "export-edit": (7, 1, 2), "header-step": (7, 3, 2)}
STAT_CALLS = ("stat", "lstat", "newfstatat", "statx", "stat64", "lstat64", "fstatat64")


class Failure(Exception):
    pass


def say(*words):
    print(*words, flush=True)


def cores():
    return len(os.sched_getaffinity(0))


def rounds_of(row):
    many, fewest, warmup = ROUNDS[row]
    share = min(cores(), 15) / 15
    return max(fewest, round(many * share)), warmup if cores() >= 8 else warmup - 1


class Variant:
    """One variant of the project as one build tool builds it."""

    def __init__(self, tool, name, root, prefix, jobs):
        self.tool, self.name, self.root = tool, name, root
        self.cmake = tool != "vorlix.mk"
        self.build_dir = os.path.join(root, "build") if self.cmake else root
        if name == "hand":
            self.header_dir = os.path.join(root, "include")
        elif self.cmake:
            self.header_dir = os.path.join(self.build_dir, "vorlix_headers", "app")
        else:
            self.header_dir = os.path.join(root, "generated")
        generator = {"ninja": "Ninja", "makefiles": "Unix Makefiles"}.get(tool)
        self.configure = ([["cmake", "-S", root, "-B", self.build_dir, "-G", generator]
                           + ([] if name == "hand" else ["-DCMAKE_PREFIX_PATH=" + prefix])]
                          if self.cmake else [])
        if tool == "ninja":
            self.build = [["ninja", "-C", self.build_dir, "-j", str(jobs)]]
            self.clean = [["ninja", "-C", self.build_dir, "-t", "clean"]]
        else:
            self.build = [["make", "-C", self.build_dir, "-j", str(jobs)]]
            self.clean = [["make", "-C", self.build_dir, "clean"]]

    def edit(self, kind, count):
        return [[sys.executable, os.path.join(HERE, "edit.py"), kind, self.root, str(count)]]

    def build_files_bytes(self):
        """The bytes of the build files the tool reads in a no-op build."""
        if self.tool == "ninja":
            return ninja_files_bytes(os.path.join(self.build_dir, "build.ninja"))
        r = subprocess.run(["make", "-C", self.build_dir, "--debug=v"], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, check=True, text=True)
        total = 0
        for name in re.findall(r"^Reading makefile '([^']*)'", r.stdout, re.M):
            path = os.path.join(self.build_dir, name)
            if os.path.isfile(path):  # an optional include that does not exist
                total += os.path.getsize(path)
        return total


def ninja_files_bytes(path):
    total = os.path.getsize(path)
    with open(path) as f:
        for line in f:
            words = line.split()
            if len(words) == 2 and words[0] in ("include", "subninja"):
                total += ninja_files_bytes(os.path.join(os.path.dirname(path), words[1]))
    return total


def traced_counts(command, log_dir):
    """Runs command under strace; returns (programs started, path stats)."""
    log = os.path.join(log_dir, "strace.log")
    programs = stats = 0
    for argv in command:
        traced = ["strace", "-f", "-qq", "--seccomp-bpf", "-e", "trace=execve,%%stat",
                  "-e", "signal=none", "-o", log] + argv
        paired.run([traced], os.path.join(log_dir, "output.log"), check=True)
        with open(log, errors="replace") as f:
            for line in f:
                call = re.match(r"\d+\s+(?:<\.\.\. )?(\w+)(\(| resumed>)(.*)", line)
                if not call:
                    continue
                name, rest = call.group(1), call.group(3)
                if name == "execve":
                    programs += bool(re.search(r"\)\s+= 0$", line))
                elif name in STAT_CALLS and call.group(2) == "(" and not re.match(
                        r'[^,]*, "",', rest):
                    stats += 1
    return programs, stats


class Row:
    """The measurements of one row of one tool: for each variant the seconds
    per round and the counts of the traced run."""

    def __init__(self, name, labels):
        self.name, self.labels = name, labels
        self.seconds, self.counts, self.build_bytes = {}, {}, {}

    def median(self, label):
        return statistics.median(self.seconds[label])

    def ratio(self, label, base):
        return statistics.median(a / b for a, b in zip(self.seconds[label], self.seconds[base]))


def measure_row(name, labels, commands, prepares, log_dir, trace):
    """Times the row, then traces one more run of each command: after the
    rounds, every tree has been built before (a first build also makes
    directories that a clean leaves), whatever the number of rounds."""
    row = Row(name, labels)
    count, warmup = rounds_of(name)
    output = os.path.join(log_dir, "output.log")
    seconds = paired.measure(commands, prepares, count, warmup, output, check=True)
    row.seconds = dict(zip(labels, seconds))
    for label, command, prepare in zip(labels, commands, prepares):
        if trace:
            paired.run(prepare, output, check=True)
            row.counts[label] = traced_counts(command, log_dir)
    return row


def number(n):
    return "{:,}".format(n)


def report(tool, row):
    base = row.labels[-1] if row.name == "header-step" else "hand"
    parts = []
    for label in row.labels:
        if label != base:
            part = "%s %.2f" % (label, row.ratio(label, base))
            if label == "check":
                part += " (%.2f of gen)" % row.ratio("check", "gen")
            parts.append(part)
    parts.append("s: " + " / ".join("%.3g" % row.median(label) for label in row.labels))
    if row.counts:
        parts.append("programs " + " / ".join(number(row.counts[l][0]) for l in row.labels))
        parts.append("stats " + " / ".join(number(row.counts[l][1]) for l in row.labels))
    if row.build_bytes:
        parts.append("bytes " + " / ".join(number(row.build_bytes[l]) for l in row.labels))
    say("  %-10s %-12s %s" % (tool, row.name, "  ".join(parts)))


def markdown(count, jobs, results):
    """The rows of one N as a table, hand-written = 1."""
    lines = ["N=%d, -j%d: hand-written = 1; seconds, programs, stats and bytes as hand / gen / "
             "check" % (count, jobs), "",
             "| row | tool | gen | check (of gen) | seconds | programs | stats | bytes |",
             "|---|---|---|---|---|---|---|---|"]
    for tool, row in results:
        if row.name == "header-step":
            gen, check = "%.2f of plain" % row.ratio("gen", "plain"), "-"
        else:
            gen = "%.2f" % row.ratio("gen", "hand")
            check = ("%.2f (%.2f)" % (row.ratio("check", "hand"), row.ratio("check", "gen"))
                     if "check" in row.labels else "-")

        def joined(values):
            return " / ".join(values) if values else "-"
        seconds = joined(["%.3g" % row.median(label) for label in row.labels])
        programs = joined([number(row.counts[l][0]) for l in row.labels if l in row.counts])
        stats = joined([number(row.counts[l][1]) for l in row.labels if l in row.counts])
        built = joined([number(row.build_bytes[l]) for l in row.labels if l in row.build_bytes])
        lines.append("| %s | %s | %s | %s | %s | %s | %s | %s |" % (
            row.name, tool, gen, check, seconds, programs, stats, built))
    return "\n".join(lines) + "\n"


def check_same(variants):
    """The programs print the same, and the generated headers are the
    hand-written ones byte for byte: else the rows would compare different
    builds."""
    outputs = {subprocess.run([os.path.join(v.build_dir, "app")], stdout=subprocess.PIPE,
                              check=True).stdout for v in variants}
    if len(outputs) != 1:
        raise Failure("the variants' programs print different results")
    hand = [v for v in variants if v.name == "hand"][0]
    for v in variants:
        for name in sorted(os.listdir(hand.header_dir)):
            with open(os.path.join(hand.header_dir, name), "rb") as a, \
                    open(os.path.join(v.header_dir, name), "rb") as b:
                if a.read() != b.read():
                    raise Failure("%s differs from its hand-written copy in %s"
                                  % (name, v.header_dir))


def plain_headers(gen, directory):
    """A build.ninja that runs plain `vorlix -C` on links named like the
    sources, in a directory of their own."""
    os.makedirs(directory, exist_ok=True)
    lines = ["rule header", "  command = vorlix $in -C"]
    for name in sorted(os.listdir(gen.root)):
        if name.startswith("mod_"):
            link = os.path.join(directory, name)
            if not os.path.lexists(link):
                os.symlink(os.path.join(gen.root, name), link)
            lines.append("build %s.h: header %s" % (name.split(".")[0], name))
    with open(os.path.join(directory, "build.ninja"), "w") as f:
        f.write("\n".join(lines) + "\n")


def run_tool(tool, count, top, prefix, rows, trace):
    jobs = cores()
    tool_dir = os.path.join(top, "n%d" % count, tool.replace(".", "_"))
    shutil.rmtree(tool_dir, ignore_errors=True)
    subprocess.run([sys.executable, os.path.join(HERE, "make_project.py"), str(count), tool_dir,
                    prefix], check=True)
    variants = [Variant(tool, name, os.path.join(tool_dir, name), prefix, jobs)
                for name in VARIANTS]
    log_dir = tool_dir
    output = os.path.join(log_dir, "output.log")
    labels = [v.name for v in variants]
    results = []

    def row(name, commands, prepares, names=labels):
        result = measure_row(name, names, commands, prepares, log_dir, trace)
        results.append((tool, result))
        return result

    if variants[0].cmake:
        if "configure" in rows:
            row("configure", [v.configure for v in variants],
                [[["rm", "-rf", v.build_dir]] for v in variants])
            report(tool, results[-1][1])
        else:
            for v in variants:
                paired.run(v.configure, output, check=True)
    built = False
    for name in rows:
        if name == "configure" or (name == "header-step" and tool != "ninja"):
            continue
        if name != "full-build" and not built:
            for v in variants:
                paired.run(v.build, output, check=True)
        if name == "full-build":
            result = row(name, [v.build for v in variants], [v.clean for v in variants])
        elif name == "no-op":
            if tool == "ninja":  # the logs as Ninja keeps them between builds
                for v in variants:
                    paired.run([["ninja", "-C", v.build_dir, "-t", "recompact"]], output, True)
            result = row(name, [v.build for v in variants], [[] for _ in variants])
            result.build_bytes = {v.name: v.build_files_bytes() for v in variants}
        elif name in ("body-edit", "export-edit"):
            kind = name.split("-")[0]
            result = row(name, [v.build for v in variants],
                         [v.edit(kind, count) for v in variants])
        else:
            gen = variants[1]
            plain = os.path.join(tool_dir, "plain")
            plain_headers(gen, plain)
            headers = [["ninja", "-C", gen.build_dir, "-j", str(jobs), "vorlix_headers"]]
            result = row(name, [headers, [["ninja", "-C", plain, "-j", str(jobs)]]],
                         [[["ninja", "-C", gen.build_dir, "-t", "clean", "vorlix_headers"]],
                          [["ninja", "-C", plain, "-t", "clean"]]], ["gen", "plain"])
        if not built:
            check_same(variants)
            built = True
        report(tool, result)
    return results


def chosen(variable, every):
    names = os.environ.get(variable, "").split() or list(every)
    unknown = [n for n in names if n not in every]
    if unknown:
        raise Failure("%s names %s; it takes %s" % (variable, " ".join(unknown), " ".join(every)))
    return [n for n in every if n in names]


def main():
    build, top = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    counts = [int(n) for n in sys.argv[3:]] or [1000, 3000]
    tools, rows = chosen("TOOLS", ALL_TOOLS), chosen("ROWS", ALL_ROWS)
    needed = ["cmake", "cc", "c++"] + (["ninja"] if "ninja" in tools else []) + (
        ["make"] if set(tools) - {"ninja"} else [])
    missing = [t for t in needed if not shutil.which(t)]
    if missing:
        raise Failure(" ".join(missing) + " missing")
    if "." in top:
        raise Failure("%s: a directory name with a \".\" makes the header check take its "
                      "slower way (its copies then get their guard lines by sed)" % top)
    trace = bool(shutil.which("strace"))
    os.makedirs(top, exist_ok=True)
    prefix = os.path.join(top, "prefix")
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)
    # The plain runs find vorlixsync the way the build's steps do; nothing of
    # an outer make or CMake run leaks in.
    for key in list(os.environ):
        if key.startswith(("MAKE", "MFLAGS", "CMAKE_", "VORLIX")):
            del os.environ[key]
    os.environ.update(PATH=os.path.join(prefix, "bin") + os.pathsep + os.environ["PATH"],
                      SHELL="/bin/sh")
    if not trace:
        say("bench: strace is missing: the rows show no counts")
    for count in counts:
        say("N=%d, -j%d: generated and checked / hand-written (medians); seconds, programs, "
            "stats and bytes as %s" % (count, cores(), " / ".join(VARIANTS)))
        results = []
        for tool in tools:
            say("  %s: load average %.1f before" % (tool, os.getloadavg()[0]))
            results += run_tool(tool, count, top, prefix, rows, trace)
        table = markdown(count, cores(), results)
        with open(os.path.join(top, "results-n%d.md" % count), "w") as f:
            f.write(table)
        say("\n" + table)


if __name__ == "__main__":
    try:
        main()
    except (Failure, paired.CommandFailed, subprocess.CalledProcessError) as e:
        sys.exit("bench: %s" % e)
