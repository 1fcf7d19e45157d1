#!/usr/bin/env bash
# The copy commands against the host's own tools, as whole processes, in one
# run: F2 tree extraction against `tar -xf` (a 200 MB pack and a 20 MB pack of
# small entries), F4 of 100 MB and F7 of 200 MB against cp, against a copy
# that is also made durable and against the floor of a copy through the
# program's own buffer (bench/copy_floor), each on tmpfs and on disk; then
# the CPU time of a headless start-up through the title screen. Every figure and ratio is
# printed, the ratios once more at the end. Each benchmark alternates its two
# sides and compares medians.
#
# Usage: bench/speed_bench.sh [BUILD_DIR] [TMPFS_DIR] [DISK_DIR]
#   defaults: build, /dev/shm, the build directory
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$top/build}")
tmpfs=${2:-/dev/shm}
disk=${3:-$build}
runs=${RUNS:-5}
for tool in "$build/jox" "$build/bench/extract_bench" "$build/bench/startup_bench" "$build/bench/copy_floor"; do
  [ -x "$tool" ] || { echo "speed_bench: $tool is missing (build with -DJOX_BENCH=ON)" >&2; exit 1; }
done
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# One benchmark in a fresh directory below $2, its output kept for the summary.
run() {
  local label=$1 where=$2 dir
  shift 2
  dir=$(mktemp -d "$where/jox-speed-XXXXXX")
  echo "== $label ($(df -T "$dir" | awk 'NR == 2 { print $2 }'))"
  "$@" "$dir" | tee -a "$log" | sed 's/^/   /'
  rm -rf "$dir"
  echo "-- $label" >>"$log"
}
extract() { "$build/bench/extract_bench" "$2" "$runs" "$1"; }
insert() { RUNS=$runs "$top/bench/insert_bench.sh" "$build/jox" "$1"; }
rebuild() { ROUNDS=$runs "$top/bench/rebuild_bench.sh" "$build/jox" "$1/work"; }

for place in tmpfs disk; do
  where=$tmpfs
  [ "$place" = disk ] && where=$disk
  run "F2 200 MB, 900 entries, $place" "$where" extract large
  run "F2 20 MB, 900 entries (2/3 under 4 KB), $place" "$where" extract small
  run "F4 100 MB, $place" "$where" insert
  run "F7 200 MB, $place" "$where" rebuild
done
echo "== headless start-up through the title screen, 950 entries"
"$build/bench/startup_bench" --benchmark_filter=StartUpAndTitle 2>/dev/null | grep -E "StartUp" | sed 's/^/   /'

echo "== ratios"
awk '/^ratio/ { ratios = ratios "   " $0 "\n" } /^-- / { sub(/^-- /, ""); printf "%s\n%s", $0, ratios; ratios = "" }' "$log"
