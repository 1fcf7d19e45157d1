#!/usr/bin/env bash
# Times the real jox-pak as whole processes against tar and cp on the same
# files, in the same run and on the same file system, and prints the ratios:
#   extract of a ~200 MB, ~900-entry pack      against tar -xf of the same tree (goal <= 0.8)
#   create from that tree                      against tar -cf (goal <= 1.0), and tar -cf then fsync
#   add of a 100 MB file                       against cp then fsync of the same bytes (goal <= 1.1)
#   rebuild of the 200 MB pack                 against cp then fsync of the pack (goal <= 1.1)
#   list of 950 entries                        (goal < 5 ms)
# jox-pak makes what it writes into a pack durable (fsync) before it names
# it; tar does not, so create is shown against both forms of tar and
# against the durable floor: the same bytes copied by cp and made durable.
# Each set runs five times, alternating; the medians are compared.
# Usage: bench/jox_pak_bench.sh [path/to/jox-pak] [directory for the files ...]
# Without directories it runs on the disk ($TMPDIR or /tmp) and then on
# /dev/shm, which keeps everything in memory: there the disk's speed is out
# of the figures and only the work of the programs remains.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
pak=$(realpath "${1:-$top/build/jox-pak}")
. "$top/bench/whole_process.sh"
on_each_place "$0" "$pak" "${@:2}"
work=$(mktemp -d "$2/jox-pak-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

make_tree tree
head -c $((100 * 1024 * 1024)) /dev/urandom > big.bin
"$pak" create tree.pak -C tree .
tar -cf tree.tar -C tree .
"$pak" create small.pak -C tree dir0
mkdir many && for i in $(seq 1 950); do : > "many/f$i"; done && "$pak" create many.pak -C many .
sync

fresh() { rm -rf "$@"; sync; }

ours=() peer=() peer2=() floor=()
report() {  # label, goal, then our median against each peer's
  local label=$1 goal=$2 o p
  o=$(median "${ours[@]}") p=$(median "${peer[@]}")
  awk -v l="$label" -v o="$o" -v p="$p" -v g="$goal" 'BEGIN { printf "%-44s %8.1f ms  peer %8.1f ms  ratio %.2f  (goal <= %s)\n", l, o / 1000, p / 1000, o / p, g }'
  if [ ${#peer2[@]} -gt 0 ]; then
    p=$(median "${peer2[@]}")
    awk -v o="$o" -v p="$p" 'BEGIN { printf "%-44s %8s     peer %8.1f ms  ratio %.2f\n", "  against the peer with fsync", "", p / 1000, o / p }'
  fi
  if [ ${#floor[@]} -gt 0 ]; then
    p=$(median "${floor[@]}")
    awk -v o="$o" -v p="$p" 'BEGIN { printf "%-44s %8s     peer %8.1f ms  ratio %.2f\n", "  against the durable floor (cp + fsync)", "", p / 1000, o / p }'
  fi
  ours=() peer=() peer2=() floor=()
}

echo "file system: $(df -T . | awk 'NR == 2 { print $2 }') at $work; pack $(stat -c %s tree.pak) bytes, 900 entries"
for _ in 1 2 3 4 5; do
  fresh out && mkdir out && ours+=("$(micros "$pak" extract tree.pak -C out)")
  fresh out && mkdir out && peer+=("$(micros tar -xf tree.tar -C out)")
done
report "extract (jox-pak extract / tar -xf)" 0.8

for _ in 1 2 3 4 5; do
  fresh new.pak && ours+=("$(micros "$pak" create new.pak -C tree .)")
  fresh new.tar && peer+=("$(micros tar -cf new.tar -C tree .)")
  fresh new.tar && peer2+=("$(micros sh -c 'tar -cf new.tar -C tree . && sync new.tar')")
  fresh floor.pak && floor+=("$(micros sh -c 'cp tree.pak floor.pak && sync floor.pak')")
done
report "create (jox-pak create / tar -cf)" 1.0

for _ in 1 2 3 4 5; do
  cp small.pak add.pak && sync && ours+=("$(micros "$pak" add add.pak big.bin)")
  fresh copy.bin && peer+=("$(micros sh -c 'cp big.bin copy.bin && sync copy.bin')")
done
report "add 100 MiB (jox-pak add / cp + fsync)" 1.1

for _ in 1 2 3 4 5; do
  fresh rebuilt.pak && ours+=("$(micros "$pak" rebuild tree.pak rebuilt.pak)")
  fresh copy.pak && peer+=("$(micros sh -c 'cp tree.pak copy.pak && sync copy.pak')")
done
report "rebuild (jox-pak rebuild / cp + fsync)" 1.1

# One clock reading around 50 runs, so that the clock's own processes do
# not count.
start=$(date +%s%N)
for _ in $(seq 1 50); do "$pak" list many.pak > /dev/null; done
end=$(date +%s%N)
awk -v t="$(((end - start) / 50000))" 'BEGIN { printf "%-44s %8.2f ms  (goal < 5 ms)\n", "list of 950 entries (whole process, mean of 50)", t / 1000 }'
