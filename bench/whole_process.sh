# Sourced by the benchmarks that time jox-pak as whole processes against
# peers (jox_pak, mount, add, select and convert benchmarks): where they
# run, the tree they pack, and their timing.

# Called as `on_each_place "$0" TOOL [DIR ...]`: returns when one DIR is
# named; with none it runs the script again on the disk ($TMPDIR or /tmp)
# and then on /dev/shm (memory only), with several on each in turn, and
# exits with the last failure's status.
on_each_place() {
  local script=$1 tool=$2 status=0 dir
  shift 2
  [ $# -ne 1 ] || return 0
  if [ $# -eq 0 ]; then
    "$script" "$tool" "${TMPDIR:-/tmp}" || status=$?
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then "$script" "$tool" /dev/shm || status=$?; fi
  else
    for dir in "$@"; do "$script" "$tool" "$dir" || status=$?; done
  fi
  exit $status
}

# ~900 files in 30 folders of DIR, 1 KiB to ~450 KiB each, ~200 MB in all.
make_tree() {
  local i folder
  for i in $(seq 1 900); do
    folder="$1/dir$((i % 30))"
    mkdir -p "$folder"
    head -c $(( (i * 7919 % 450) * 1024 + 1024 )) /dev/urandom > "$folder/file$i.dat"
  done
}

# Microseconds a command takes; micros drops its output, seconds keeps it.
seconds() { local start end; start=$(date +%s%N); "$@"; end=$(date +%s%N); echo $(((end - start) / 1000)); }
micros() { local start end; start=$(date +%s%N); "$@" > /dev/null; end=$(date +%s%N); echo $(((end - start) / 1000)); }
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
