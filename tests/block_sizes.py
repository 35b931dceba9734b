"""The block sizes that the boundary tests probe around, read from the
headers that define them: a changed constant moves the probes with it."""
import os
import re

_ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir)


def _constant(header, name):
    with open(os.path.join(_ROOT, header), encoding="utf-8") as f:
        found = re.search(rf"constexpr std::size_t {name} = ([0-9]+(?: \* [0-9]+)*);", f.read())
    if found is None:
        raise RuntimeError(f"{name} is not defined in {header}")
    value = 1
    for factor in found[1].split("*"):
        value *= int(factor)
    return value


# The generator reads its source in blocks of this size.
SOURCE_BLOCK = _constant("generator/line_reader.h", "kSourceBlockSize")
# The generator writes its header in blocks of this size.
OUTPUT_BLOCK = _constant("generator/output.h", "kOutputBlockSize")
# A failed header write is reported as a stream of blocks of this size
# would meet it.
REPORTED_BLOCK = _constant("generator/output.h", "kBlock")
# vorlixsync reads each file in blocks of this size to compare them.
COMPARE_BLOCK = _constant("update/sync.h", "kCompareBlockSize")
