#!/usr/bin/env bash
# Benchmarks vorlix and vorlixsync side by side with standard tools on this
# machine and prints each row as a median ratio. Run by hand, not by the test
# suite: timings on shared machines are noisy.
#
#   bench/run.sh [BUILD_DIR] [WORK_DIR]     (defaults: build, /tmp/vorlix-bench)
#
# Needs hyperfine, GNU time (/usr/bin/time) and valgrind (Debian packages
# hyperfine, time, valgrind).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
work=${2:-/tmp/vorlix-bench}
vorlix=$build/vorlix
vorlixsync=$build/vorlixsync
for tool in hyperfine /usr/bin/time valgrind python3; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 1; }
done

mkdir -p "$work"
[ -f "$work/big.cpp" ] || python3 "$here/make_inputs.py" "$work"
cd "$work"
mkdir -p bin && ln -sf "$vorlixsync" bin/vorlixsync
export PATH="$work/bin:$PATH" SHELL=/bin/sh

# Median of a hyperfine command, in seconds.
median() {
  hyperfine --style none --ignore-failure --warmup 2 --runs "$1" --export-json m.json "${@:2}" >/dev/null 2>&1
  python3 -c 'import json; print(json.load(open("m.json"))["results"][0]["median"])'
}
ratio() { python3 -c "print(f'{$1 / $2:.2f}')"; }
# Instructions of a command and every process it starts.
instructions() {
  rm -f cg.out.*
  valgrind --tool=callgrind --trace-children=yes --callgrind-out-file=cg.out.%p "$@" \
    >/dev/null 2>&1 || true
  cat cg.out.* | awk '/^summary:/ { sum += $2 } END { print sum }'
}
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

rows=()
row() {
  printf '%-12s %-58s %8s  (target %s)\n' "$1" "$2" "$3" "$4"
  rows+=("$1=$3")
}

t_vorlix=$(median 10 "$vorlix big.cpp")
t_wc=$(median 10 "wc -l big.cpp")
row throughput "vorlix on 256 MiB / wc -l" "$(ratio "$t_vorlix" "$t_wc")" "<= 3"

t_small=$(median 200 -N "$vorlix small.cpp")
t_cat=$(median 200 -N "cat small.cpp")
row start-up "vorlix on 2,000 lines / cat" "$(ratio "$t_small" "$t_cat")" "<= 0.8"

"$vorlix" small.cpp >/dev/null
direct=$(instructions "$vorlix" small.cpp)
compare=$(instructions "$vorlix" small.cpp -C)
extra=$(python3 -c "print(f'{($compare - $direct) / 1e6:.3f}')")
row round-trip "vorlix -C on an unchanged header - direct (M instr)" "$extra" "<= 0.35"

t_sync=$(median 10 --prepare "cp eq256m.a eq256m.b" "$vorlixsync eq256m.a eq256m.b")
t_cmp=$(median 10 "cmp -s eq256m.a big.cpp")
row update-tool "vorlixsync on equal 256 MiB files / cmp -s" "$(ratio "$t_sync" "$t_cmp")" "<= 0.35"
cp eq256m.a eq256m.b

big_kb=$(peak_kb "$vorlix" big.cpp)
mid_kb=$(peak_kb "$vorlix" mid.cpp)
row memory "peak RSS 256 MiB / 1 MiB source (${big_kb} KB)" "$(ratio "$big_kb" "$mid_kb")" \
  "1.00 +- 0.05, <= 1536 KB"

echo "summary: ${rows[*]}"
