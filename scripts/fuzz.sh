#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer (fuzz/): one target for
# as long as you like, or every target at once for a bounded time, as CI does.
# Usage: scripts/fuzz.sh TARGET [SECONDS]   (default 600 s)
#        scripts/fuzz.sh --all [SECONDS]    (every target in parallel, default 30 s)
#        scripts/fuzz.sh --list
# The first run sets the machine up for fuzzing (clang, libFuzzer) and builds
# into build-fuzz/. Each target first runs the demo files and ../shared/data
# that are of its kind, then fuzzes from fuzz/corpus/TARGET; what it finds
# new is kept in build-fuzz/corpus/TARGET. A crash, leak, hang (an input
# taking more than 10 s) or sanitizer report stops the target: the input that
# did it is kept in build-fuzz/findings/TARGET/, printed in hex with the
# command that replays it, and the script exits 1.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-fuzz"
targets=(pack wav pcx key_script terminal_keys settings jox_pak pictures archive)

usage() {
  sed -n '4,6s/^# //p' "$0" >&2
  exit 2
}

[ $# -ge 1 ] || usage
mode=$1
case "$mode" in
  --list) printf '%s\n' "${targets[@]}"; exit 0 ;;
  --all) seconds=${2:-30}; chosen=("${targets[@]}") ;;
  -*) usage ;;
  *)
    seconds=${2:-600}
    [[ " ${targets[*]} " == *" $mode "* ]] || { echo "fuzz.sh: no target '$mode' (--list names them)" >&2; exit 2; }
    chosen=("$mode")
    ;;
esac
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz.sh: SECONDS must be a whole number, not '$seconds'" >&2; exit 2; }

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
"$top/scripts/setup.sh" run "$build" -DJOX_FUZZ=ON -DJOX_TESTS=OFF -DJOX_BENCH=OFF \
  -DCMAKE_CXX_COMPILER=clang++-16 "${launcher[@]}" >/dev/null

# Whole files made or kept elsewhere (the demo, ../shared/data): too large
# to mutate quickly, so each is run once before the fuzzing, as a
# regression case; the corpus holds small inputs of the same kinds.
replayed_inputs() {
  local shared="$top/../shared/data"
  case "$1" in
    pack | jox_pak) echo "$build/demo/demo.pak"; ls "$shared"/*.pak 2>/dev/null || true ;;
    pcx) echo "$build/demo/jox.pcx" ;;
    pictures) echo "$build/demo/jox.pcx" ;;
    wav) ls "$shared"/*.wav 2>/dev/null || true ;;
  esac
}

# The longest input a target's mutations may make: a pack of some entries,
# a sound of more samples than are played, a picture past the size limit.
max_len() {
  case "$1" in
    pack | jox_pak) echo 65536 ;;
    wav) echo 70000 ;;
    pcx) echo 66000 ;;
    pictures | archive) echo 70000 ;;
    *) echo 4096 ;;
  esac
}

# jox-pak reads the packs the program reads: it shares their corpus and
# tokens, and keeps its own regression cases beside them.
corpora() {
  [ ! -d "$top/fuzz/corpus/$1" ] || echo "$top/fuzz/corpus/$1"
  [ "$1" != jox_pak ] || echo "$top/fuzz/corpus/pack"
}
dictionary() {
  if [ "$1" = jox_pak ]; then echo "$top/fuzz/dict/pack.dict"; else echo "$top/fuzz/dict/$1.dict"; fi
}

# Runs one target for $seconds; its output goes to $build/logs/TARGET.log.
fuzz_one() {
  local name=$1 corpus="$build/corpus/$1" findings="$build/findings/$1"
  local binary="$build/fuzz/fuzz_$name" log="$build/logs/$1.log"
  mkdir -p "$corpus" "$findings" "$build/logs"
  rm -f "$findings"/*
  # Each input's time and memory are bounded; findings go to $findings.
  local options=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 -artifact_prefix="$findings/")
  # jox-pak prints its results and notes: closed off, the fuzzer's reports stay.
  if [ "$name" = jox_pak ] || [ "$name" = archive ]; then options+=(-close_fd_mask=3); fi
  local replayed=()
  while IFS= read -r input; do
    [ -f "$input" ] && replayed+=("$input")
  done < <(replayed_inputs "$name")
  : >"$log"
  if [ ${#replayed[@]} -gt 0 ]; then
    "$binary" "${options[@]}" "${replayed[@]}" >>"$log" 2>&1 || return 1
  fi
  local dirs=()
  while IFS= read -r input; do dirs+=("$input"); done < <(corpora "$name")
  "$binary" "$corpus" "${dirs[@]}" "${options[@]}" -dict="$(dictionary "$name")" \
    -max_len="$(max_len "$name")" -max_total_time="$seconds" -print_final_stats=1 >>"$log" 2>&1
}

# The runs' scratch directories, memory-backed where the host has it, gone
# at the end whatever happened.
scratch=$(mktemp -d "$([ -d /dev/shm ] && echo /dev/shm || echo /tmp)/jox-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export JOX_FUZZ_SCRATCH="$scratch"

# One line per target: executions, coverage and features reached.
summary() {
  local log="$build/logs/$1.log"
  local runs cov
  runs=$(sed -n 's/^stat::number_of_executed_units: //p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)  # none: it ended before fuzzing
  printf '%-14s %10s runs  %s\n' "$1" "${runs:-?}" "${cov:-no coverage}"
}

report_finding() {
  local name=$1 artifact
  echo "=== fuzz target $name found a fault:"
  grep -E '^(==[0-9]+==ERROR|SUMMARY|jox fuzz:|.*runtime error:|ALARM|==[0-9]+== ERROR)' "$build/logs/$name.log" | head -20 || true
  grep -E '^    #[0-9]+ ' "$build/logs/$name.log" | head -25 || true
  local shown=0
  for artifact in "$build/findings/$name"/*; do
    [ -f "$artifact" ] || continue
    case "$(basename "$artifact")" in slow-unit-*) continue ;; esac
    echo "--- reproducer $artifact ($(stat -c %s "$artifact") bytes), replay: $build/fuzz/fuzz_$name $artifact"
    od -A x -t x1z -v "$artifact" | head -256
    shown=1
  done
  # A file run once before the fuzzing leaves no copy: it is its own reproducer.
  if [ $shown -eq 0 ]; then
    artifact=$(sed -n 's/^Running: //p' "$build/logs/$name.log" | tail -1)
    [ -z "$artifact" ] || echo "--- reproducer $artifact, replay: $build/fuzz/fuzz_$name $artifact"
  fi
  echo "--- whole log: $build/logs/$name.log"
}

pids=()
for name in "${chosen[@]}"; do
  fuzz_one "$name" &
  pids+=($!)
done
failed=()
for i in "${!chosen[@]}"; do
  wait "${pids[$i]}" || failed+=("${chosen[$i]}")
done

for name in "${chosen[@]}"; do summary "$name"; done
for name in "${failed[@]}"; do report_finding "$name"; done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
echo "fuzzing found nothing in ${seconds} s per target: ${chosen[*]}"
