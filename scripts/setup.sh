#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for building and testing JOX,
# then configures and builds it. Usage: scripts/setup.sh BUILD_DIR [cmake options...]
set -euo pipefail

packages=(g++ cmake make pkg-config libncurses-dev zlib1g-dev console-data
          googletest libgtest-dev libgmock-dev libbenchmark-dev tmux ncurses-term imagemagick
          libsdl2-dev libx11-dev xvfb xdotool sox)
# Only fuzzing (scripts/fuzz.sh: -DJOX_FUZZ=ON) needs clang and libFuzzer;
# Debian 12's default clang (14) lacks std::source_location, 16 has it.
[[ " ${*:2} " == *" -DJOX_FUZZ=ON "* ]] && packages+=(clang-16 libclang-rt-16-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift
cmake -S "$top" -B "$build" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
