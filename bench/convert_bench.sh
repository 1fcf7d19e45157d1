#!/usr/bin/env bash
# Times jox-pak convert against the zip tools on the same data, in the same
# run, on tmpfs and on a disk folder, and prints the ratios: a ~200 MB pack
# of ~900 entries (half noise, half text-like, as game data compresses) to a
# stored zip against zip -0 -q -r of the same tree, to a deflated zip against
# zip -q -r (both level 6), and that zip back to a pack against unzip -q of
# it into a tree. Our files are durable when convert ends; on the disk each
# peer is followed by a sync of what it wrote. Each is run RUNS times
# (default 3), alternating; the medians are compared.
# Usage: bench/convert_bench.sh [path/to/jox-pak] [disk directory]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
pak=$(realpath "${1:-$top/build/jox-pak}")
disk=${2:-${TMPDIR:-/var/tmp}}
runs=${RUNS:-3}
for tool in zip unzip python3; do
  command -v "$tool" >/dev/null || { echo "convert_bench: $tool is missing (scripts/setup.sh test installs it)" >&2; exit 1; }
done

# seconds and median, shared with the other whole-process benchmarks.
. "$top/bench/whole_process.sh"

# The tree: 900 files in 30 folders, 222 KiB on average.
make_tree() {
  python3 - "$1" <<'PY'
import os, random, sys, base64
random.seed(7)
top = sys.argv[1]
for i in range(900):
    folder = os.path.join(top, "dir%02d" % (i % 30))
    os.makedirs(folder, exist_ok=True)
    size = random.randint(20 << 10, 424 << 10)
    noise = os.urandom(size // 2)
    text = base64.b64encode(os.urandom(size // 2 * 3 // 4))[: size - len(noise)]
    with open(os.path.join(folder, "file%03d.dat" % i), "wb") as f:
        f.write(noise + text)
PY
}

# Makes every file below $1 durable, and the folders that name them.
sync_tree() { find "$1" -print0 | xargs -0 sync; }
export -f sync_tree
# A peer's command ($1), in the work folder; on the disk then the sync of
# what it wrote ($2).
peer() { if $durable; then bash -c "$1 && $2"; else bash -c "$1"; fi; }

bench_on() {
  local where=$1 durable=$2 work
  work=$(mktemp -d "$where/jox-convert-bench-XXXXXX")
  trap 'rm -rf "$work"' RETURN
  cd "$work"
  make_tree tree
  "$pak" -q create game.pak -C tree .
  "$pak" -q rebuild game.pak expected.pak
  local ours_s=() zip0=() ours_d=() zip6=() ours_p=() unz=()
  for ((r = 0; r < runs; r++)); do
    rm -f s.zip && sync
    ours_s+=("$(seconds "$pak" -q convert --store game.pak s.zip)")
    rm -f z0.zip && sync
    zip0+=("$(seconds peer 'cd tree && zip -0 -q -r ../z0.zip .' 'sync ../z0.zip')")
    rm -f d.zip && sync
    ours_d+=("$(seconds "$pak" -q convert game.pak d.zip)")
    rm -f z6.zip && sync
    zip6+=("$(seconds peer 'cd tree && zip -q -r ../z6.zip .' 'sync ../z6.zip')")
    rm -f back.pak && sync
    ours_p+=("$(seconds "$pak" -q convert d.zip back.pak)")
    cmp -s back.pak expected.pak || { echo "convert_bench: the round trip is not the rebuilt pack" >&2; exit 1; }
    rm -rf out && sync
    unz+=("$(seconds peer 'unzip -q d.zip -d out' 'sync_tree out')")
  done
  local a b c d e f
  a=$(median "${ours_s[@]}") b=$(median "${zip0[@]}") c=$(median "${ours_d[@]}")
  d=$(median "${zip6[@]}") e=$(median "${ours_p[@]}") f=$(median "${unz[@]}")
  echo "file system: $(df -T . | awk 'NR == 2 { print $2 }') at $work ($(du -sm game.pak | cut -f1) MB pack, 900 entries; medians of $runs)"
  echo "  convert --store: $((a / 1000)) ms   zip -0 -q -r$($durable && echo ' + sync'): $((b / 1000)) ms"
  echo "  convert (deflate 6): $((c / 1000)) ms   zip -q -r$($durable && echo ' + sync'): $((d / 1000)) ms   sizes $(stat -c %s d.zip) / $(stat -c %s z6.zip) bytes"
  echo "  convert zip -> pak: $((e / 1000)) ms   unzip -q$($durable && echo ' + sync'): $((f / 1000)) ms"
  awk -v a="$a" -v b="$b" -v c="$c" -v d="$d" -v e="$e" -v f="$f" 'BEGIN {
    printf "  ratio stored zip: %.2f   deflated zip: %.2f   zip to pack: %.2f   (goals <= 1.10)\n", a / b, c / d, e / f
  }'
  cd /
}

bench_on /dev/shm false
bench_on "$disk" true
