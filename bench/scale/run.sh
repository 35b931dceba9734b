#!/usr/bin/env bash
# The scale benchmark: a synthetic project of N modules (bench/scale/
# make_project.py) built with generated headers, with generated and checked
# headers, and with the same headers written by hand, by CMake with Ninja,
# CMake with Unix Makefiles and vorlix.mk, at -j the machine's cores. Each
# row prints the median of per-round ratios to the hand-written build, the
# median seconds and, from one run traced by strace, the programs started
# and the stat calls; the no-op row also the bytes of the build files read
# (bench/scale/scale.py says how).
#
#   bench/scale/run.sh [BUILD_DIR] [WORK_DIR] [N...]   (defaults: build,
#                                                      /tmp/vorlix-scale, 1000 3000)
#
# In the environment, ROWS="no-op full-build" runs only the rows it names
# (configure full-build no-op body-edit export-edit header-step) and
# TOOLS="ninja vorlix.mk" only the build tools it names (ninja makefiles
# vorlix.mk). It writes each N's rows as a table to WORK_DIR/results-nN.md.
#
# Needs Python 3, CMake, Ninja, GNU make, a C and a C++ compiler, and strace
# for the counts. Run by hand, on a quiet machine: the builds use every core.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
work=${2:-/tmp/vorlix-scale}
shift $(( $# > 2 ? 2 : $# ))
exec python3 "$here/scale.py" "$build" "$work" "$@"
