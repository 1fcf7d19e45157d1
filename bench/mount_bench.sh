#!/usr/bin/env bash
# Times reads and writes through `jox-pak mount` against the same work on
# the tree `jox-pak extract` makes, in one run and on one file system, and
# prints the ratios (the medians of five alternating runs):
#   every byte of every file of a ~200 MB, ~900-entry pack read again
#     (find -type f -exec cat), against the extracted tree read again   goal <= 1.2
#     (the pass after the first, and the one after that: the first read
#     leaves each file's access time stale in the kernel, which asks for
#     it once on the next pass of a writable mount), and the same on a
#     read-only mount, where a close costs nothing
#   the same on the first read after mounting                           goal <= 3 (1.5 the stretch)
#   a second `find` over a 4,000-entry pack, against its extracted tree goal <= 1.5
#   cp of a 100 MiB file into the mount and jox-pak unmount, against
#     jox-pak add of that file                                         goal <= 1.3
# Needs FUSE (/dev/fuse; fusermount3 for a user other than root).
# Usage: bench/mount_bench.sh [path/to/jox-pak] [directory for the files ...]
# Without directories it runs on the disk ($TMPDIR or /tmp) and then on
# /dev/shm (memory only).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
pak=$(realpath "${1:-$top/build/jox-pak}")
. "$top/bench/whole_process.sh"
on_each_place "$0" "$pak" "${@:2}"
work=$(mktemp -d "$2/jox-mount-bench-XXXXXX")
cleanup() {
  mountpoint -q "$work/m" && "$pak" unmount "$work/m"
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

# The ~200 MB tree; 4,000 small files in 40 folders; a 100 MiB file.
mkdir many m
make_tree tree
for i in $(seq 1 4000); do mkdir -p "many/d$((i % 40))" && echo "$i" > "many/d$((i % 40))/f$i"; done
head -c $((100 * 1024 * 1024)) /dev/urandom > big.bin
"$pak" create tree.pak -C tree .
"$pak" create many.pak -C many .
"$pak" create small.pak -C tree dir0
mkdir out outmany && "$pak" extract tree.pak -C out && "$pak" extract many.pak -C outmany
sync

readall() { find "$1" -type f -exec cat {} + > /dev/null; }
ratio() {  # label, goal, our times, peer times (as two quoted lists)
  local o p
  o=$(median $3) p=$(median $4)
  awk -v l="$1" -v o="$o" -v p="$p" -v g="$2" \
    'BEGIN { printf "%-52s %8.1f ms  extracted %8.1f ms  ratio %.2f  (goal <= %s)\n", l, o / 1000, p / 1000, o / p, g }'
}

echo "file system: $(df -T . | awk 'NR == 2 { print $2 }') at $work; pack $(stat -c %s tree.pak) bytes, 900 entries"
readall out
first="" again="" later="" tree=""
for _ in 1 2 3 4 5; do
  "$pak" mount tree.pak m
  first+=" $(micros readall m)"
  again+=" $(micros readall m)"
  later+=" $(micros readall m)"
  "$pak" unmount m
  tree+=" $(micros readall out)"
done
ratio "read again (find -exec cat, mount / tree)" 1.2 "$again" "$tree"
ratio "read again, the pass after that (mount / tree)" 1.2 "$later" "$tree"
ro="" rotree=""
for _ in 1 2 3 4 5; do
  "$pak" mount -o ro tree.pak m
  readall m
  ro+=" $(micros readall m)"
  "$pak" unmount m
  rotree+=" $(micros readall out)"
done
ratio "read again, mounted -o ro (mount / tree)" 1.2 "$ro" "$rotree"
ratio "first read after mounting (mount / tree read again)" "3 (1.5)" "$first" "$tree"

ours="" peer=""
"$pak" mount many.pak m
find m > /dev/null
find outmany > /dev/null
for _ in 1 2 3 4 5; do
  ours+=" $(micros find m)"
  peer+=" $(micros find outmany)"
done
"$pak" unmount m
ratio "second find of 4,000 entries (mount / tree)" 1.5 "$ours" "$peer"

ours="" peer=""
for _ in 1 2 3 4 5; do
  cp small.pak p.pak && sync && "$pak" mount p.pak m
  ours+=" $(micros sh -c "cp big.bin m/ && '$pak' unmount m")"
  cp small.pak add.pak && sync
  peer+=" $(micros "$pak" add add.pak big.bin)"
done
awk -v o="$(median $ours)" -v p="$(median $peer)" \
  'BEGIN { printf "%-52s %8.1f ms  add       %8.1f ms  ratio %.2f  (goal <= 1.3)\n", "cp 100 MiB in + unmount (mount / jox-pak add)", o / 1000, p / 1000, o / p }'
