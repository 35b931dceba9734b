#!/usr/bin/env python3
"""Toggles one edit in a variant of the scale project (run before a timed
build, untimed): "body" changes a body line of the middle module; "export"
changes the declaration of the hub's first function, in its source and, in
the hand-written variant, in its header too.

edit.py body|export VARIANT_DIR COUNT
"""
import os
import sys

from make_project import module_name, source_name


def toggle(path, first, second):
    with open(path, newline="") as f:
        text = f.read()
    if first in text:
        text = text.replace(first, second, 1)
    else:
        text = text.replace(second, first, 1)
    with open(path, "w", newline="") as f:
        f.write(text)


def main():
    kind, root, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    if kind == "body":
        toggle(os.path.join(root, source_name(count // 2)), "state.count += 1;",
               "state.count += 2;")
        return
    hub = module_name(0)
    toggle(os.path.join(root, source_name(0)), "EXPORT long %s_f0(long x)" % hub,
           "EXPORT long %s_f0(long const x)" % hub)
    header = os.path.join(root, "include", hub + ".h")
    if os.path.exists(header):
        toggle(header, "extern long %s_f0(long x);" % hub, "extern long %s_f0(long const x);" % hub)


if __name__ == "__main__":
    main()
