#!/usr/bin/env bash
# Times the real jox inserting a 100 MB file into a pack (F4, headless, the
# durable commits included) against cp of the same file, and against the
# floor (bench/copy_floor: the same requests served through the same buffers
# by a bare program, made durable at its end), in the same run and on the
# same file system, and prints the ratios. Each is run RUNS times (default
# 5), alternating; the medians are compared.
# Usage: bench/insert_bench.sh [path/to/jox] [directory for the files]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jox=$(realpath "${1:-$top/build/jox}")
floor=$(dirname "$jox")/bench/copy_floor
[ -x "$floor" ] || { echo "insert_bench: $floor is missing (build with -DJOX_BENCH=ON)" >&2; exit 1; }
runs=${RUNS:-5}
work=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/jox-insert-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c $((100 * 1024 * 1024)) /dev/urandom > big.bin
# A pack of one entry: header, 100 data bytes, one record.
printf 'PACK\x70\x00\x00\x00\x40\x00\x00\x00' > empty.pak
head -c 100 /dev/zero >> empty.pak
printf 'a.dat' >> empty.pak
head -c 51 /dev/zero >> empty.pak
printf '\x0c\x00\x00\x00\x64\x00\x00\x00' >> empty.pak

seconds() { local start end; start=$(date +%s%N); "$@"; end=$(date +%s%N); echo $(((end - start) / 1000)); }
run_jox() { JOX_HOST=headless JOX_KEYS='F4 "big.bin" Enter "big.bin" Enter Esc' "$jox" test.pak > /dev/null; }
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

jox_times=() cp_times=() cp_sync_times=() floor_times=()
for ((r = 0; r < runs; r++)); do
  cp empty.pak test.pak && sync
  jox_times+=("$(seconds run_jox)")
  [ "$(stat -c %s test.pak)" -eq $((112 + 64 + 100 * 1024 * 1024 + 64)) ] || { echo "jox left a pack of the wrong size" >&2; exit 1; }
  rm -f copy.bin && sync
  cp_times+=("$(seconds cp big.bin copy.bin)")
  rm -f copy.bin && sync
  cp_sync_times+=("$(seconds sh -c 'cp big.bin copy.bin && sync copy.bin')")
  rm -f copy.bin && sync
  floor_times+=("$(seconds "$floor" big.bin copy.bin 2048)")
  cmp -s big.bin copy.bin || { echo "copy_floor made a wrong copy" >&2; exit 1; }
done
j=$(median "${jox_times[@]}") c=$(median "${cp_times[@]}") s=$(median "${cp_sync_times[@]}") f=$(median "${floor_times[@]}")
echo "file system: $(df -T . | awk 'NR == 2 { print $2 }') at $work"
echo "jox F4 of 100 MiB (median of $runs): $((j / 1000)) ms"
echo "cp of the same file:             $((c / 1000)) ms"
echo "cp, then fsync of the copy:      $((s / 1000)) ms"
echo "floor (bare 2048-byte requests): $((f / 1000)) ms"
awk -v j="$j" -v c="$c" -v s="$s" -v f="$f" 'BEGIN {
  printf "ratio jox / cp: %.2f   (goal on tmpfs <= 1.20)\n", j / c
  printf "ratio jox / cp with fsync: %.2f   (goal on disk <= 1.10)\n", j / s
  printf "ratio jox / floor: %.2f   (the program'"'"'s own cost)\n", j / f
  printf "ratio floor / cp: %.2f   floor / cp with fsync: %.2f   (copying through user memory)\n", f / c, f / s
}'
