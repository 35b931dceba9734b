"""The generator's report lines as the tests expect them. The banner names
the version of the CMake project (its major and minor numbers), the one
place the version is written."""
import os
import re

_TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "CMakeLists.txt")
with open(_TOP, encoding="utf-8") as _f:
    _VERSION = re.search(r"project\(vorlix VERSION (\d+)\.(\d+)", _f.read())

VERSION = f"{_VERSION[1]}.{_VERSION[2]}"
BANNER_TEXT = f"vorlix {VERSION} - header generator"
# The banner as vorlix writes it: a line of its standard output.
BANNER = BANNER_TEXT.encode("ascii") + b"\r\n"


def report(source, header):
    """Both report lines for a source argument and its header name (bytes)."""
    return BANNER + source + b" -> " + header + b"\r\n"
