#!/usr/bin/env bash
# Times every jox-pak verb and the full-screen program's F2 (extract all,
# tree), F4 (insert) and F7 (rebuild) as whole processes against the host's
# own tools on the same files, on tmpfs and on a disk folder, for five pack
# shapes (bench/pack_shapes):
#   a ~200 MB, 900 mixed entries     b ~19 MB, 900 entries, 2/3 under 4 KB
#   c ~430 MB, 4,000 entries, nested d ~1.9 GB, 300 entries of megabytes
#   e ~2.6 MB, 20,000 entries of 1-256 bytes
# c and d are scaled down by DIVISOR (default 4: every file a quarter of its
# size, the counts kept); DIVISOR=1 times them whole.
#
# Peers are fair: a durable operation (create, rebuild, add, the in-place
# changes, F4, F7 on disk) against a durable peer (cp or tar, then sync of
# what they wrote), a plain one (extract, F2, list, cat) against a plain
# one. Each pair runs RUNS times (default 5) after one warm-up, the two in
# turn, untimed preparation before each; the medians are compared and each
# ratio printed beside its goal ("-" where none is set). Every pack and tree
# made is checked: jox-pak check, and a byte comparison with its source.
#
# Usage: bench/speed_bench.sh [BUILD_DIR] [TMPFS_DIR] [DISK_DIR]
#   defaults: build, /dev/shm, the build directory; SHAPES="a b c d e",
#   PLACES="tmpfs disk" choose a part.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$top/build}")
tmpfs=${2:-/dev/shm}
disk=${3:-$build}
runs=${RUNS:-5}
divisor=${DIVISOR:-4}
pak=$build/jox-pak jox=$build/jox shapes=$build/bench/pack_shapes
for tool in "$pak" "$jox" "$shapes"; do
  [ -x "$tool" ] || { echo "speed_bench: $tool is missing (build with -DJOX_BENCH=ON)" >&2; exit 1; }
done
summary=$(mktemp)
work=""
trap 'rm -f "$summary"; [ -z "$work" ] || rm -rf "$work"' EXIT

micros() { local t=$EPOCHREALTIME; echo "${t/./}"; }
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
fail() { echo "speed_bench: $*" >&2; exit 1; }
run() { eval "$1" >/dev/null 2>&1 || fail "failed: $1"; }

# compare LABEL GOAL PREPARE_OURS OURS PREPARE_PEER PEER: the medians and
# their ratio. The preparations are not timed.
compare() {
  local label=$1 goal=$2 ours=() peer=() r start
  for ((r = 0; r <= runs; r++)); do
    run "$3"
    start=$(micros)
    run "$4"
    ((r == 0)) || ours+=($(($(micros) - start)))
    run "$5"
    start=$(micros)
    run "$6"
    ((r == 0)) || peer+=($(($(micros) - start)))
  done
  local o p
  o=$(median "${ours[@]}") p=$(median "${peer[@]}")
  awk -v l="$label" -v o="$o" -v p="$p" -v g="$goal" 'BEGIN {
    printf "   %-46s %9.1f ms  peer %9.1f ms  ratio %5.2f  goal %s\n", l, o / 1000, p / 1000, o / p, g }' |
    tee -a "$summary"
}

# The whole tree as it was made, file for file and byte for byte.
same_tree() { diff -r "$1" "$2" >/dev/null || fail "$2 differs from $1"; }
checked() { "$pak" -q check "$1" || fail "$1 does not check"; }

for place in ${PLACES:-tmpfs disk}; do
  where=$tmpfs
  [ "$place" = disk ] && where=$disk
  for shape in ${SHAPES:-a b c d e}; do
    scale=1
    [[ $shape == [cd] ]] && scale=$divisor
    work=$(mktemp -d "$where/jox-speed-XXXXXX")
    cd "$work"
    made=$("$shapes" "$shape" tree "$scale")
    "$pak" -q create s.pak -C tree .
    tar -cf s.tar -C tree .
    checked s.pak
    sync
    entries=$("$pak" list s.pak | wc -l)
    fstype=$(df -T . | awk 'NR == 2 { print $2 }')
    echo "== shape $shape on $place ($fstype at $work): $made in $entries entries$([ "$scale" = 1 ] || echo ", sizes / $scale")" |
      tee -a "$summary"
    # Durable peers where the operation is durable.
    durable() { [ "$place" = disk ] && echo "$1 && sync $2" || echo "$1"; }
    # One entry from the middle of the pack, for cat, remove and rename.
    name=$("$pak" list s.pak | awk -v n=$((entries / 2)) 'NR == n { print $2 }')

    compare "list / tar -tf" - : "'$pak' list s.pak" : "tar -tf s.tar"
    compare "info / tar -tf" - : "'$pak' info s.pak" : "tar -tf s.tar"
    compare "check / tar -tf" - : "'$pak' check s.pak" : "tar -tf s.tar"
    compare "cat of one entry / tar -xOf" - : "'$pak' cat s.pak '$name'" : "tar -xOf s.tar './$name'"
    compare "extract / tar -xf" "<= 0.8" "rm -rf out && mkdir out" "'$pak' extract s.pak -C out" \
      "rm -rf out && mkdir out" "tar -xf s.tar -C out"
    same_tree tree out
    compare "create / tar -cf$([ "$place" = disk ] && echo ' + sync')" "<= 0.8" "rm -f new.pak" \
      "'$pak' create new.pak -C tree ." "rm -f new.tar" "$(durable "tar -cf new.tar -C tree ." new.tar)"
    checked new.pak
    cmp -s new.pak s.pak || fail "create made a different pack of the same tree"
    compare "rebuild OLD NEW / cp + sync" "<= 1.1" "rm -f new.pak" "'$pak' rebuild s.pak new.pak" \
      "rm -f copy.pak" "cp s.pak copy.pak && sync copy.pak"
    cmp -s new.pak s.pak || fail "rebuild of a compact pack changed its bytes"
    compare "rebuild in place / cp, sync, mv, sync ." "<= 1.1" "cp s.pak in.pak && sync in.pak" \
      "'$pak' rebuild in.pak" "cp s.pak f.pak && sync f.pak" \
      "cp f.pak t.pak && sync t.pak && mv t.pak f.pak && sync ."
    cmp -s in.pak s.pak || fail "rebuild in place of a compact pack changed its bytes"
    head -c $((8 << 20)) /dev/urandom >added.bin
    compare "add of 8 MiB / cp + sync" "<= 1.1" "cp s.pak add.pak && sync add.pak" "'$pak' add add.pak added.bin" \
      "rm -f copy.bin" "cp added.bin copy.bin && sync copy.bin"
    checked add.pak
    cmp -s added.bin <("$pak" cat add.pak added.bin) || fail "add stored other bytes"
    compare "remove of one entry / tar --delete + sync" - "cp s.pak rm.pak && sync rm.pak" "'$pak' remove rm.pak '$name'" \
      "cp s.tar rm.tar && sync rm.tar" "tar --delete -f rm.tar './$name' && sync rm.tar"
    checked rm.pak
    compare "rename of one entry / tar --delete + sync" - "cp s.pak mv.pak && sync mv.pak" \
      "'$pak' rename mv.pak '$name' renamed.dat" "cp s.tar rm.tar && sync rm.tar" \
      "tar --delete -f rm.tar './$name' && sync rm.tar"
    checked mv.pak

    # The full-screen program opens packs of at most 950 entries.
    if [ "$entries" -le 950 ]; then
      compare "F2 tree / tar -xf" "<= 1.0" "rm -rf out && mkdir out" \
        "JOX_HOST=headless JOX_KEYS=\"F2 y 'out' Enter y Enter Esc\" '$jox' s.pak" \
        "rm -rf out && mkdir out" "tar -xf s.tar -C out"
      same_tree tree out
      # The gain question (a compact pack), the confirmation, the name, the
      # closing key.
      compare "F7 rebuild / cp$([ "$place" = disk ] && echo ' + sync')" "$([ "$place" = disk ] && echo '<= 1.1' || echo '<= 1.2')" \
        "rm -f new.pak" "JOX_HOST=headless JOX_KEYS='F7 y +10 y \"new.pak\" Enter +10 x Esc' '$jox' s.pak" \
        "rm -f copy.pak" "$(durable "cp s.pak copy.pak" copy.pak)"
      cmp -s new.pak s.pak || fail "F7 of a compact pack changed its bytes"
    fi
    if [ "$shape" = b ]; then
      head -c $((100 << 20)) /dev/urandom >big.bin
      compare "F4 of 100 MiB / cp$([ "$place" = disk ] && echo ' + sync')" "$([ "$place" = disk ] && echo '<= 1.1' || echo '<= 1.2')" \
        "cp s.pak f4.pak && sync f4.pak" "JOX_HOST=headless JOX_KEYS='F4 \"big.bin\" Enter \"big.bin\" Enter Esc' '$jox' f4.pak" \
        "rm -f copy.bin" "$(durable "cp big.bin copy.bin" copy.bin)"
      checked f4.pak
      cmp -s big.bin <("$pak" cat f4.pak big.bin) || fail "F4 stored other bytes"
    fi
    cd /
    rm -rf "$work"
    work=""
  done
done

echo "== summary (ratio: ours / peer, medians of $runs)"
cat "$summary"
