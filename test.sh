#!/usr/bin/env bash
# Sets up the machine, builds JOX with its tests and runs every test.
# Usage: ./test.sh [--sanitize]   (--sanitize: AddressSanitizer and UBSan build)
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
build="$top/build"
options=(-DJOX_TESTS=ON -DJOX_BENCH=ON -DJOX_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build="$top/build-sanitize"
  options+=(-DJOX_SANITIZE=ON -DJOX_BENCH=OFF)
fi
"$top/scripts/game_sounds.sh" "$build/game-sounds"
"$top/scripts/setup.sh" "$build" "${options[@]}"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
