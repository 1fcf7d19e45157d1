#!/usr/bin/env bash
# Times jox-pak extract of every entry of a pack of N one-line entries
# named one by one in a --from list against extract of all of them:
# choosing entries by name is a look-up per name, so the ratio stays near 1
# whatever N. Median of RUNS runs (default 5).
# Usage: bench/select_bench.sh [path/to/jox-pak] [folder]   (N: SIZES)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
pak=$(realpath "${1:-$top/build/jox-pak}")
work=$(mktemp -d "${2:-/dev/shm}/jox-select-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
runs=${RUNS:-5}
sizes=${SIZES:-1000 16000 64000}

# seconds and median, shared with the other whole-process benchmarks.
. "$top/bench/whole_process.sh"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
extract_all() { rm -rf out && mkdir out && "$pak" -q extract -C out test.pak; }
extract_named() { rm -rf out && mkdir out && "$pak" -q extract -C out --from names.txt test.pak; }

for n in $sizes; do
  rm -rf files && mkdir files
  (cd files && for ((i = 0; i < n; i++)); do
    [ $((i % 100)) -eq 0 ] && mkdir -p "d$((i / 100))"
    echo "entry $i" > "d$((i / 100))/e$i.txt"
  done)
  rm -f test.pak && "$pak" -q create test.pak files && rm -rf files
  "$pak" list -1 test.pak > names.txt
  all=() named=()
  for ((r = 0; r < runs; r++)); do
    all+=("$(seconds extract_all)")
    named+=("$(seconds extract_named)")
  done
  printf 'N=%6d  extract named/all %5s (%d / %d us)\n' "$n" \
    "$(ratio "$(median "${named[@]}")" "$(median "${all[@]}")")" "$(median "${named[@]}")" "$(median "${all[@]}")"
done
