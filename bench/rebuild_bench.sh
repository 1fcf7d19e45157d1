#!/usr/bin/env bash
# Times the real jox rebuilding a 200 MB pack (F7, headless, as a whole
# process) against cp of the same pack, in the same run and directory, and
# prints the ratio. The rebuild also makes its copy durable (fsync) before it
# takes the target's name, which cp does not; the ratios against cp followed
# by sync of the copy, and against dd copying in 8 KiB blocks (the DOS
# layer's smallest buffer) with an fsync at the end, are printed as well, and
# against the floor (bench/copy_floor: the rebuild's requests, 2048-byte
# blocks and then bytes for each entry, served through the DOS layer's
# buffers by a bare program that makes its copy durable at the end).
#
# Usage: bench/rebuild_bench.sh [JOX_BINARY] [WORK_DIR]
#   JOX_BINARY defaults to build/jox, WORK_DIR to a new directory under build/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jox=$(realpath "${1:-$top/build/jox}")
floor=$(dirname "$jox")/bench/copy_floor
[ -x "$floor" ] || { echo "rebuild_bench: $floor is missing (build with -DJOX_BENCH=ON)" >&2; exit 1; }
work=${2:-$(mktemp -d "$top/build/rebuild-bench-XXXXXX")}
rounds=${ROUNDS:-5}
entries=100
entry_size=2000001  # 200 MB in all; no multiple of 2048, so every entry ends byte by byte
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cd "$work"

le32() {
  # shellcheck disable=SC2059  # the format is the four bytes themselves
  printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"
}

# A compact pack: header, entry data, directory at the end.
head -c "$entry_size" /dev/urandom >entry.bin
dir_offset=$((12 + entries * entry_size))
{
  printf 'PACK'
  le32 "$dir_offset"
  le32 $((entries * 64))
  for ((i = 0; i < entries; i++)); do cat entry.bin; done
  for ((i = 0; i < entries; i++)); do
    name=$(printf 'maps/entry%03d.bsp' "$i")
    printf '%s' "$name"
    head -c $((56 - ${#name})) /dev/zero
    le32 $((12 + i * entry_size))
    le32 "$entry_size"
  done
} >big.pak
rm entry.bin
size=$(stat -c %s big.pak)

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a - b }'; }
over() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a / b }'; }

# The gain question (the pack is compact), the confirmation, the name, the
# closing key, then Esc.
keys='F7 y +10 y "new.pak" Enter +10 x Esc'
cp big.pak warm.pak && rm warm.pak  # the pack in the page cache for every run

cp_times=() cp_sync_times=() dd_times=() floor_times=() jox_times=()
for ((r = 0; r < rounds; r++)); do
  rm -f copy.pak new.pak
  t0=$(now); cp big.pak copy.pak; t1=$(now)
  cp_times+=("$(minus "$t1" "$t0")")
  rm -f copy.pak
  t0=$(now); cp big.pak copy.pak && sync copy.pak; t1=$(now)
  cp_sync_times+=("$(minus "$t1" "$t0")")
  rm -f copy.pak
  t0=$(now); dd if=big.pak of=copy.pak bs=8k conv=fsync status=none; t1=$(now)
  dd_times+=("$(minus "$t1" "$t0")")
  rm -f copy.pak
  t0=$(now); "$floor" big.pak copy.pak 2048 "$entry_size"; t1=$(now)
  floor_times+=("$(minus "$t1" "$t0")")
  cmp -s big.pak copy.pak || { echo "rebuild_bench: copy_floor made a wrong copy" >&2; exit 1; }
  rm -f copy.pak
  t0=$(now)
  JOX_HOST=headless JOX_KEYS="$keys" "$jox" big.pak >/dev/null
  t1=$(now)
  jox_times+=("$(minus "$t1" "$t0")")
  cmp -s big.pak new.pak || { echo "rebuild_bench: the copy differs from the compact pack" >&2; exit 1; }
done

cp_median=$(printf '%s\n' "${cp_times[@]}" | median)
cp_sync_median=$(printf '%s\n' "${cp_sync_times[@]}" | median)
dd_median=$(printf '%s\n' "${dd_times[@]}" | median)
floor_median=$(printf '%s\n' "${floor_times[@]}" | median)
jox_median=$(printf '%s\n' "${jox_times[@]}" | median)
printf 'pack: %d bytes, %d entries of %d bytes; median of %d runs each, alternating\n' "$size" "$entries" "$entry_size" "$rounds"
printf 'cp:              %8.3f s\n' "$cp_median"
printf 'cp + sync:       %8.3f s\n' "$cp_sync_median"
printf 'dd 8k + fsync:   %8.3f s\n' "$dd_median"
printf 'floor:           %8.3f s\n' "$floor_median"
printf 'jox F7:          %8.3f s\n' "$jox_median"
printf 'ratio jox / cp:        %6.2f  (goal on tmpfs <= 1.20)\n' "$(over "$jox_median" "$cp_median")"
printf 'ratio jox / cp + sync: %6.2f  (goal on disk <= 1.10)\n' "$(over "$jox_median" "$cp_sync_median")"
printf 'ratio jox / dd 8k + fsync: %6.2f\n' "$(over "$jox_median" "$dd_median")"
printf 'ratio jox / floor:     %6.2f  (the program'"'"'s own cost)\n' "$(over "$jox_median" "$floor_median")"
printf 'ratio floor / cp:      %6.2f  floor / cp + sync: %6.2f  (copying through user memory)\n' \
  "$(over "$floor_median" "$cp_median")" "$(over "$floor_median" "$cp_sync_median")"
