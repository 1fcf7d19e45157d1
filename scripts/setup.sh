#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks, then configures and builds JOX.
# Usage: scripts/setup.sh run|test BUILD_DIR [cmake options...]
#   run   what building and running jox needs; the build shows one line of
#         progress (the whole log goes to BUILD_DIR/build.log)
#   test  that, and what the tests, the benchmarks and the package check need;
#         the build shows all it does
# Progress goes to standard error.
set -euo pipefail

run_packages=(g++ cmake make pkg-config libncurses-dev zlib1g-dev console-data libsdl2-dev ncurses-term nlohmann-json3-dev)
test_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev libx11-dev tmux imagemagick xvfb xdotool sox strace
               build-essential debhelper dpkg-dev fakeroot groff-base)
# convert and --png: the archive and PNG libraries, and the peers their tests check against.
run_packages+=(libarchive-dev libpng-dev)
test_packages+=(zip unzip python3 darkplaces-server quakespasm)
# mount: FUSE 3 to build it, fusermount3 to run it as a user; the tools its
# tests edit and read a mounted pack with, and the readers that open it.
run_packages+=(libfuse3-dev fuse3)
test_packages+=(vim ed python3 quakespasm libphysfs-dev)

say() { echo "jox set-up: $*" >&2; }

mode=${1:-}
case "$mode" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh run|test BUILD_DIR [cmake options...]" >&2; exit 2 ;;
esac
top=$(cd "$(dirname "$0")/.." && pwd)
build=$2
shift 2
# Only fuzzing (scripts/fuzz.sh: -DJOX_FUZZ=ON) needs clang and libFuzzer;
# Debian 12's default clang (14) lacks std::source_location, 16 has it.
[[ " $* " == *" -DJOX_FUZZ=ON "* ]] && packages+=(clang-16 libclang-rt-16-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  say "installing ${#missing[@]} Debian packages with apt-get (a few minutes on a fresh machine): ${missing[*]}"
  $sudo apt-get update -qq
  # One line per package set up, as apt goes.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}" |
    { grep --line-buffered '^Setting up ' || true; } | sed -u 's/^/jox set-up:   /' >&2
fi

mkdir -p "$build"
[ "$mode" = test ] && "$top/scripts/game_sounds.sh" "$build/game-sounds"
say "configuring the build in $build"
# A compiler cache, when installed, makes every later build of this tree quick.
launcher=()
if command -v ccache >/dev/null 2>&1 && [[ " $* " != *" -DCMAKE_CXX_COMPILER_LAUNCHER="* ]]; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$top" -B "$build" "${launcher[@]}" "$@" >"$build/configure.log" || { cat "$build/configure.log" >&2; exit 1; }
if [ "$mode" = test ]; then
  cmake --build "$build" -j"$(nproc)"
  exit 0
fi
say "building jox (the first time takes a minute or two)"
# make's "[ NN%]" lines become one line that counts up.
status=0
: >"$build/build.log"  # there before the progress loop first reads it
cmake --build "$build" -j"$(nproc)" >"$build/build.log" 2>&1 &
builder=$!
last=""
while kill -0 "$builder" 2>/dev/null; do
  done_=$(grep -o '^\[ *[0-9]*%\]' "$build/build.log" | tail -1 | tr -dc '0-9' || true)
  if [ -n "$done_" ] && [ "$done_" != "$last" ]; then
    if [ -t 2 ]; then printf '\rjox set-up: building jox: %3s%%' "$done_" >&2; else say "building jox: $done_%"; fi
    last=$done_
  fi
  sleep 1
done
wait "$builder" || status=$?
[ -t 2 ] && [ -n "$last" ] && echo >&2
if [ $status -ne 0 ]; then
  tail -40 "$build/build.log" >&2
  say "the build failed; the whole log is $build/build.log"
  exit $status
fi
say "built $build/jox"
