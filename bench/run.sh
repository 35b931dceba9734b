#!/usr/bin/env bash
# Benchmarks vorlix and vorlixsync side by side with standard tools on this
# machine. Each timed row is the median of per-pair ratios (bench/paired.py:
# both commands timed back to back, in alternating order, in one run). Run by
# hand, not by the test suite: timings on shared machines are noisy.
#
#   bench/run.sh [BUILD_DIR] [WORK_DIR]     (defaults: build, /tmp/vorlix-bench)
#
# Needs Python 3, GNU time (/usr/bin/time) and valgrind (Debian packages
# python3, time, valgrind).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
work=${2:-/tmp/vorlix-bench}
vorlix=$build/vorlix
vorlixsync=$build/vorlixsync
for tool in /usr/bin/time valgrind python3 cmp cp wc; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 1; }
done

mkdir -p "$work"
[ -f "$work/dense.cpp" ] || python3 "$here/make_inputs.py" "$work"
cd "$work"
mkdir -p bin && ln -sf "$vorlixsync" bin/vorlixsync
export PATH="$work/bin:$PATH" SHELL=/bin/sh

# The median ratio of ROUNDS pairs of the two commands (optional untimed
# preparation before each run of either).
paired() { python3 "$here/paired.py" "$@" | cut -d' ' -f1; }
# Instructions of a command and every process it starts.
instructions() {
  rm -f cg.out.*
  valgrind --tool=callgrind --trace-children=yes --callgrind-out-file=cg.out.%p "$@" \
    >/dev/null 2>&1 || true
  cat cg.out.* | awk '/^summary:/ { sum += $2 } END { print sum }'
}
# The median of five runs: now and then a single reading is 128 KB high for
# the same program and input (the kernel's page counts are approximate).
peak_kb() {
  for _ in 1 2 3 4 5; do /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; done | sort -n | sed -n 3p
}

rows=()
row() {
  printf '%-22s %-62s %8s  (target %s)\n' "$1" "$2" "$3" "$4"
  rows+=("$1=$3")
}

row throughput "vorlix on 256 MiB (3% EXPORT lines) / wc -l" \
  "$(paired 21 "$vorlix big.cpp" "wc -l big.cpp")" "<= 3"
row throughput-dense "vorlix on 256 MiB (header 10% of it) / wc -l" \
  "$(paired 21 "$vorlix dense.cpp" "wc -l dense.cpp")" "<= 3"

"$vorlix" small.cpp >/dev/null
row start-up/cat "vorlix on 2,000 lines / cat of them" \
  "$(paired 301 "$vorlix small.cpp" "cat small.cpp")" "<= 0.8"
cp small.cpp small.copy
row start-up/cp "vorlix on 2,000 lines / cp of them over a file" \
  "$(paired 301 "$vorlix small.cpp" "cp small.cpp small.copy")" "<= 0.6"
row start-up/cp-new "vorlix on 2,000 lines / cp of them to a new name" \
  "$(paired 301 "$vorlix small.cpp" "cp small.cpp small.new" "" "rm -f small.new")" "<= 0.6"

direct=$(instructions "$vorlix" small.cpp)
compare=$(instructions "$vorlix" small.cpp -C)
extra=$(python3 -c "print(f'{($compare - $direct) / 1e6:.3f}')")
row round-trip "vorlix -C on an unchanged header - direct (M instructions)" "$extra" "<= 0.35"

# Equal 256 MiB files. With file2 a hard link to a spare copy, deleting it
# frees nothing; as the only link, deleting it frees its blocks.
[ -f eq256m.spare ] || cp eq256m.a eq256m.spare
row update-tool/link "vorlixsync, file2 a second link / cmp -s" \
  "$(paired 11 "$vorlixsync eq256m.a eq256m.b" "cmp -s eq256m.a eq256m.b" \
    "ln -f eq256m.spare eq256m.b")" "<= 0.35"
row update-tool/only "vorlixsync, file2 the only link / cmp -s && rm" \
  "$(paired 7 "$vorlixsync eq256m.a eq256m.b" "cmp -s eq256m.a eq256m.b && rm eq256m.b" \
    "cp eq256m.spare eq256m.b")" "<= 1.1"
cp eq256m.spare eq256m.b

big_kb=$(peak_kb "$vorlix" big.cpp)
mid_kb=$(peak_kb "$vorlix" mid.cpp)
row memory "peak RSS 256 MiB / 1 MiB source (${big_kb} KB)" "$(python3 -c "print(f'{$big_kb / $mid_kb:.2f}')")" \
  "1.00 +- 0.05, <= 1536 KB"

echo "summary: ${rows[*]}"
