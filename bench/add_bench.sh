#!/usr/bin/env bash
# Times jox-pak add of N new one-line files to a pack of N entries against
# the durable peer, tar -rf of the same files onto a tar of the same N
# files followed by sync of the archive, for several N, on tmpfs and on a
# disk folder, in one run; prints each ratio, the ratio at the largest N
# over the ratio at the smallest, and the peak resident size of add.
# Each time is the median of RUNS runs (default 3; three times as many for
# N up to 4,000).
# Usage: bench/add_bench.sh [path/to/jox-pak] [disk folder] [tmpfs folder]
# (N: SIZES, default "1000 4000 16000 64000")
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
pak=$(realpath "${1:-$top/build/jox-pak}")
disk=${2:-/var/tmp}
memory=${3:-/dev/shm}
runs=${RUNS:-3}
sizes=${SIZES:-1000 4000 16000 64000}

# seconds and median, shared with the other whole-process benchmarks.
. "$top/bench/whole_process.sh"
# N one-line files below the folder, ten to a subfolder as packs hold them.
make_files() {
  local folder=$1 n=$2
  mkdir -p "$folder"
  (cd "$folder" && for ((i = 0; i < n; i++)); do
    [ $((i % 10)) -eq 0 ] && mkdir -p "d$((i / 10))"
    echo "line $i" > "d$((i / 10))/f$i.txt"
  done)
}
jox_add() { "$pak" -q add test.pak new; }
tar_add() { tar -rf test.tar new && sync test.tar; }

bench_in() {
  local where=$1 first="" last=""
  local work
  work=$(mktemp -d "$where/jox-add-bench-XXXXXX")
  # shellcheck disable=SC2064
  trap "rm -rf '$work'" RETURN
  cd "$work"
  echo "$where ($(df -T . | awk 'NR == 2 {print $2}')):"
  for n in $sizes; do
    # The pack's files under base/, the added ones under new/.
    rm -rf base new && make_files base "$n" && make_files new "$n"
    local jox_times=() tar_times=() peak=0
    # Small N take milliseconds: more runs there, so that noise does not decide.
    local n_runs=$runs
    [ "$n" -le 4000 ] && n_runs=$((runs * 3))
    for ((r = 0; r < n_runs; r++)); do
      rm -f test.pak test.tar
      "$pak" -q create test.pak base && tar -cf test.tar base && sync
      jox_times+=("$(seconds jox_add)")
      [ "$("$pak" list -1 test.pak | wc -l)" -eq $((2 * n)) ] || { echo "add left the wrong entries" >&2; exit 1; }
      tar_times+=("$(seconds tar_add)")
    done
    rm -f test.pak && "$pak" -q create test.pak base && sync
    peak=$( { /usr/bin/time -f %M "$pak" -q add test.pak new > /dev/null; } 2>&1 | tail -1)
    local jox tar ratio
    jox=$(median "${jox_times[@]}")
    tar=$(median "${tar_times[@]}")
    ratio=$(awk -v a="$jox" -v b="$tar" 'BEGIN {printf "%.2f", a / b}')
    [ -z "$first" ] && first=$ratio
    last=$ratio
    printf '  N=%6d  add %8.3f s  tar -rf+sync %8.3f s  ratio %5s  add peak RSS %6d KB\n' "$n" \
      "$(awk -v t="$jox" 'BEGIN {print t / 1e6}')" "$(awk -v t="$tar" 'BEGIN {print t / 1e6}')" "$ratio" "$peak"
    rm -rf base new test.pak test.tar
  done
  awk -v a="$last" -v b="$first" 'BEGIN {printf "  ratio at the largest N / ratio at the smallest: %.2f\n", a / b}'
  cd /
}

bench_in "$memory"
bench_in "$disk"
