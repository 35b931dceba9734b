#!/usr/bin/env python3
"""Writes the benchmark inputs, the same bytes on every run.

make_inputs.py DIR: big.cpp (256 MiB), mid.cpp (1 MiB), small.cpp (about
2,000 lines), and pairs of equal files: eq7k.a/.b (7 KB) and eq256m.a/.b.
"""
import os
import random
import sys

ORDINARY = [
    "static int helper_{n}(int a, int b)",
    "{{",
    "    int total = a * {n} + b;",
    "    for (int i = 0; i < b; ++i) total += table[i % 16];",
    "    return total; // keep the sum",
    "}}",
    "",
    "    if (value_{n} > limit) value_{n} = limit;",
    "struct Local{n} {{ int x, y; }};",
    "#include <string.h>",
    "/* an ordinary comment about item {n} */",
    "        result = compute(result, {n});",
]
EXPORTS = [
    ["EXPORT int counter_{n} = 0;"],
    ["EXPORT int function_{n}(int a,", "                int b)", "{{", "    return a + b;", "}}"],
    ["EXPORT struct Point{n} {{", "    int x, y;", "}};"],
    ["EXPORT typedef unsigned long ulong_{n};"],
    ["EXPORT", "#include \"module{m}.h\""],
    ["EXPORT /* macro */", "#define MAX_{n}(a, b) \\", "    ((a) > (b) ? (a) : (b))"],
    ["#ifndef EXPORT", "#ifdef WIN_{n}", "typedef int handle_{n};", "#endif", "#define LIMIT_{n} 10", "#endif"],
]


def lines(rng, count):
    n = 0
    out = ["/* generated benchmark module */", "// exports of every form", ""]
    while len(out) < count:
        n += 1
        if rng.random() < 0.03:
            out.extend(l.format(n=n, m=n % 97) for l in rng.choice(EXPORTS))
        else:
            out.append(rng.choice(ORDINARY).format(n=n))
    return out


def write_source(path, size):
    rng = random.Random(7)
    chunk = ("\n".join(lines(rng, 40000)) + "\n").encode()
    with open(path, "wb") as f:
        f.write(chunk[: size] if size < len(chunk) else chunk)
        written = min(size, len(chunk))
        body = chunk[chunk.index(b"\n\n") + 2:]
        while written < size:
            piece = body[: size - written]
            f.write(piece)
            written += len(piece)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_source(os.path.join(out, "big.cpp"), 256 << 20)
    write_source(os.path.join(out, "mid.cpp"), 1 << 20)
    rng = random.Random(11)
    with open(os.path.join(out, "small.cpp"), "w") as f:
        f.write("\n".join(lines(rng, 2000)) + "\n")
    header = ("\r\n".join("extern int value_%d ;" % i for i in range(350)) + "\r\n")[:7000]
    for name, data in (("eq7k", header.encode()),):
        for suffix in ("a", "b"):
            with open(os.path.join(out, name + "." + suffix), "wb") as f:
                f.write(data)
    for suffix in ("a", "b"):
        with open(os.path.join(out, "big.cpp"), "rb") as src, \
                open(os.path.join(out, "eq256m." + suffix), "wb") as dst:
            while block := src.read(1 << 20):
                dst.write(block)


if __name__ == "__main__":
    main()
