#!/usr/bin/env bash
# The scale benchmark: a synthetic project of N modules (bench/scale/
# make_project.py) built with vorlix_generate_headers and, from the same
# sources, with hand-written headers and no generator; CMake with Ninja at
# -j the machine's cores. Each row is the median of per-pair ratios
# generated / hand-written (bench/paired.py: both timed back to back, in
# alternating order, in one run), then the two medians in seconds; the last
# row sets the generated project with the header check (CHECK) against it
# without.
#
#   bench/scale/run.sh [BUILD_DIR] [WORK_DIR] [N...]   (defaults: build,
#                                                      /tmp/vorlix-scale, 1000 3000)
#
# ROWS="check full-build" in the environment runs only the rows it names.
#
# Needs Python 3, CMake, Ninja and a C compiler. Run by hand, on a quiet
# machine: the builds use every core.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
work=${2:-/tmp/vorlix-scale}
shift $(( $# > 2 ? 2 : $# ))
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 3000)
for tool in python3 cmake ninja cc; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 1; }
done
jobs=$(nproc)

mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
# The plain runs find vorlixsync the way the build's steps do.
export PATH="$prefix/bin:$PATH" SHELL=/bin/sh

paired() { python3 "$here/../paired.py" "$@"; }
# Whether ROWS (empty: every row) names the row $1.
wanted() { [ -z "${ROWS:-}" ] || [[ " $ROWS " == *" $1 "* ]]; }
row() {
  # name, what, "ratio gen-seconds hand-seconds", target
  read -r ratio seconds_a seconds_b <<<"$3"
  printf '%-22s %-52s %6s  (%8ss / %8ss)  target %s\n' "$1" "$2" "$ratio" "$seconds_a" \
    "$seconds_b" "$4"
}

for count in "${counts[@]}"; do
  dir=$work/n$count
  rm -rf "$dir"
  python3 "$here/make_project.py" "$count" "$dir"
  gen=$dir/gen check=$dir/check hand=$dir/hand plain=$dir/plain
  configure_gen="cmake -S $gen -B $gen/build -G Ninja -DCMAKE_PREFIX_PATH=$prefix"
  configure_check="cmake -S $check -B $check/build -G Ninja -DCMAKE_PREFIX_PATH=$prefix"
  configure_hand="cmake -S $hand -B $hand/build -G Ninja"
  # A first build of each, checked: the timed runs discard their output.
  $configure_gen >/dev/null && ninja -C "$gen/build" -j "$jobs" >/dev/null
  $configure_hand >/dev/null && ninja -C "$hand/build" -j "$jobs" >/dev/null
  $configure_check >/dev/null && ninja -C "$check/build" -j "$jobs" >/dev/null
  [ "$("$gen/build/app")" = "$("$hand/build/app")" ]

  # Plain vorlix -C of every source at the same -j, from a directory of
  # links named like the sources, by a build.ninja of its own.
  mkdir -p "$plain"
  {
    echo "rule header"
    echo "  command = vorlix \$in -C"
    for source in "$gen"/mod_*.c; do
      name=$(basename "$source")
      ln -sf "$source" "$plain/$name"
      echo "build ${name%%.*}.h: header $name"
    done
  } >"$plain/build.ninja"

  echo "N=$count, -j$jobs: generated / hand-written (median seconds of each)"
  ! wanted configure || row configure "cmake -G Ninja from nothing" \
    "$(paired 7 "$configure_gen" "$configure_hand" "rm -rf $gen/build" "rm -rf $hand/build")" "<= 3"
  ! wanted full-build || row full-build "ninja after ninja -t clean" \
    "$(paired 5 "ninja -C $gen/build -j $jobs" "ninja -C $hand/build -j $jobs" \
       "ninja -C $gen/build -t clean" "ninja -C $hand/build -t clean")" "<= 1.2"
  # Both logs as ninja keeps them between builds: the rounds above appended
  # an entry per output each time.
  ninja -C "$gen/build" -t recompact && ninja -C "$hand/build" -t recompact
  ! wanted no-op || row no-op "ninja with nothing changed" \
    "$(paired 21 "ninja -C $gen/build -j $jobs" "ninja -C $hand/build -j $jobs")" "<= 1.5"
  ! wanted body-edit || row body-edit "ninja after a body edit of one module" \
    "$(paired 7 "ninja -C $gen/build -j $jobs" "ninja -C $hand/build -j $jobs" \
       "python3 $here/edit.py body $gen $count" "python3 $here/edit.py body $hand $count")" "-"
  ! wanted export-edit || row export-edit "ninja after an export edit of the hub (21 compiles)" \
    "$(paired 7 "ninja -C $gen/build -j $jobs" "ninja -C $hand/build -j $jobs" \
       "python3 $here/edit.py export $gen $count" "python3 $here/edit.py export $hand $count")" "-"
  ! wanted header-step || row header-step "vorlix_headers / plain vorlix -C of all sources" \
    "$(paired 7 "ninja -C $gen/build -j $jobs vorlix_headers" "ninja -C $plain -j $jobs" \
       "ninja -C $gen/build -t clean vorlix_headers" "ninja -C $plain -t clean")" "<= 1.3"
  ! wanted check || row check "full build with CHECK / without (both generated)" \
    "$(paired 5 "ninja -C $check/build -j $jobs" "ninja -C $gen/build -j $jobs" \
       "ninja -C $check/build -t clean" "ninja -C $gen/build -t clean")" "<= 1.3"
done
