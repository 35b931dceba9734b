#!/usr/bin/env python3
"""Writes the benchmark inputs, the same bytes on every run.

make_inputs.py DIR: big.cpp (256 MiB, about 3% EXPORT lines), dense.cpp
(256 MiB whose header is about a tenth of its size), mid.cpp and
dense_mid.cpp (their first MiB), small.cpp (about 2,000 lines), and pairs of
equal files: eq7k.a/.b (7 KB) and eq256m.a/.b.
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

# The export-dense source: mostly long one-line definitions, some declarations
# of several lines and export blocks of 20 lines and more.
ONE_LINE_EXPORTS = [
    ["EXPORT int store_put_{n}(struct Store *store, const char *key, const void *value,"
     " unsigned long size, int flags, struct Options *options)",
     "{{", "    return store_insert(store, key, value, size, flags | {n});", "}}"],
    ["EXPORT   const char  *name_of_{n}(const struct Entry *entry, int index,\tchar *buffer,"
     " unsigned long capacity) {{",
     "    return format_name(entry, index, buffer, capacity);", "}}"],
    ["EXPORT double weight_{n} = 0.5 * {n};   // initial weight"],
    ["EXPORT unsigned long checksum_{n}(const unsigned char *data, unsigned long size,"
     " unsigned long seed);"],
    ["EXPORT void log_event_{n}(int level, const char *source, int line, const char *format,"
     " struct Args *args)", "{{", "    write_log(level, source, line, format, args);", "}}"],
    ["EXPORT static_assert_t check_{n}[sizeof(struct Record) > 8 ? 1 : -1];"],
    ["EXPORT typedef int (*callback_{n})(void *context, int event, const char *detail);"],
]
DENSE_EXPORTS = ONE_LINE_EXPORTS * 3 + [
    ["EXPORT int parse_{n}(const char *text, unsigned long length,",
     "                    struct Token *tokens, unsigned long capacity,",
     "                    struct Error *error)", "{{", "    return tokenize(text, length, tokens);",
     "}}"],
    ["EXPORT struct Record{n} {{", "    int id;", "    const char *name;",
     "    double weight;  /* kilograms */", "    struct Record{n} *next;", "}};"],
    ["EXPORT class Buffer{n} {{", " public:", "  explicit Buffer{n}(unsigned long size);",
     "  int write(const char *data, unsigned long size);", "  int flush();", " private:",
     "  char *data_;", "  unsigned long used_ = 0;", "}};"],
    ["#ifndef EXPORT", "#ifdef PLATFORM_{m}", "typedef long handle_{n};", "#else",
     "typedef int handle_{n};", "#endif", "#define LIMIT_{n} ({n} * 16)",
     "#define NAME_{n} \"item{n}\"", "enum Mode{n} {{", "    MODE_{n}_READ = 1,",
     "    MODE_{n}_WRITE = 2,", "    MODE_{n}_APPEND = 4,", "}};", "struct Pair{n} {{",
     "    int first;", "    int second;", "}};", "EXPORT int pair_sum_{n}(struct Pair{n} *p);",
     "#if LIMIT_{n} > 100", "#define LARGE_{n} 1", "#endif",
     "typedef struct Pair{n} pair_{n}_t;", "#endif"],
]


def lines(rng, count, exports=EXPORTS, share=0.03):
    n = 0
    out = ["/* generated benchmark module */", "// exports of every form", ""]
    while len(out) < count:
        n += 1
        if rng.random() < share:
            out.extend(l.format(n=n, m=n % 97) for l in rng.choice(exports))
        else:
            out.append(rng.choice(ORDINARY).format(n=n))
    return out


def write_source(path, size, exports=EXPORTS, share=0.03):
    rng = random.Random(7)
    chunk = ("\n".join(lines(rng, 40000, exports, share)) + "\n").encode()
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
    write_source(os.path.join(out, "dense.cpp"), 256 << 20, DENSE_EXPORTS, 0.025)
    write_source(os.path.join(out, "dense_mid.cpp"), 1 << 20, DENSE_EXPORTS, 0.025)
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
