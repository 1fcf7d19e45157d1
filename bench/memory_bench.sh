#!/usr/bin/env bash
# Peak resident size of each jox-pak verb against the directory's own size
# D (the smaller of dir_length and the file's size behind dir_offset) and N
# entries: on a sparse file of a few KiB on disk whose header names a 2 GiB
# directory, and on a pack of ENTRIES (default 100,000) real small entries.
# Prints each figure beside its bound: list, info, cat under 16 MB; check
# and extract under D + 8 bytes an entry + 16 MB; changing verbs and rebuild
# 2 D + 16 MB.
# Usage: bench/memory_bench.sh [path/to/jox-pak] [folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
pak=$(realpath "${1:-$top/build/jox-pak}")
work=$(mktemp -d "${2:-/var/tmp}/jox-memory-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
entries=${ENTRIES:-100000}
mb=$((1024 * 1024))

peak() { /usr/bin/time -f %M -o rss.txt "$pak" "$@" > /dev/null 2>&1 || true; cat rss.txt | tail -1; }
report() {
  local label=$1 bound=$2 kb=$3
  local verdict=ok
  [ $((kb * 1024)) -le "$bound" ] || verdict=OVER
  printf '  %-34s %9d KB   bound %9d KB   %s\n' "$label" "$kb" $((bound / 1024)) "$verdict"
}
measure() {
  local pack=$1 d=$2 n=$3
  local streamed=$((16 * mb)) held=$((d + 8 * n + 16 * mb)) changing=$((2 * d + 16 * mb))
  report "list" $streamed "$(peak list "$pack")"
  report "list --json" $streamed "$(peak list --json "$pack")"
  report "info" $streamed "$(peak info "$pack")"
  report "cat (one name)" $streamed "$(peak cat "$pack" no/such/name)"
  report "check" $held "$(peak check "$pack")"
  rm -rf out && mkdir out
  report "extract" $held "$(peak extract -C out "$pack")"
  rm -rf out
  cp --sparse=always "$pack" edit.pak
  report "rename (one entry)" $changing "$(peak rename edit.pak "$(first_name edit.pak)" renamed.txt)"
  cp --sparse=always "$pack" edit.pak
  echo hi > one.txt
  report "add (one file)" $changing "$(peak add edit.pak one.txt)"
  cp --sparse=always "$pack" edit.pak
  report "remove (one entry)" $changing "$(peak remove edit.pak "$(first_name edit.pak)")"
  cp --sparse=always "$pack" edit.pak
  report "rebuild" $changing "$(peak rebuild edit.pak)"
  rm -f edit.pak
}
first_name() { "$pak" list -1 "$1" 2>/dev/null | head -1 || true; }

# The hostile pack: 2 GiB of directory named, none of it on the disk.
dir_length=$((2 * 1024 * mb - 64))
printf 'PACK\x0c\x00\x00\x00' > sparse.pak
printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((dir_length & 255)) $(((dir_length >> 8) & 255)) \
  $(((dir_length >> 16) & 255)) $(((dir_length >> 24) & 255)))" >> sparse.pak
truncate -s $((12 + dir_length)) sparse.pak
echo "sparse pack: $(du -k sparse.pak | cut -f1) KB on disk, D = $((dir_length / mb)) MB, N = $((dir_length / 64))"
measure sparse.pak $dir_length $((dir_length / 64))
rm -f sparse.pak

mkdir files
(cd files && for ((i = 0; i < entries; i++)); do
  [ $((i % 100)) -eq 0 ] && mkdir -p "d$((i / 100))"
  echo "entry $i" > "d$((i / 100))/e$i.txt"
done)
"$pak" -q create real.pak files
rm -rf files
echo "pack of $entries entries: $(du -k real.pak | cut -f1) KB, D = $((64 * entries / 1024)) KB"
measure real.pak $((64 * entries)) "$entries"
