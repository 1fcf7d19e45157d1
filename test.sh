#!/usr/bin/env bash
# Sets up the machine (what building, running and testing need), builds JOX
# with its tests and runs every test.
# Usage: ./test.sh [--sanitize | --release]
#   --sanitize  AddressSanitizer and UBSan build, in build-sanitize/
#   --release   Release build, in build-release/
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
build="$top/build"
options=(-DJOX_TESTS=ON -DJOX_BENCH=ON -DJOX_WERROR=ON)
case "${1:-}" in
  --sanitize) build="$top/build-sanitize"; options+=(-DJOX_SANITIZE=ON -DJOX_BENCH=OFF) ;;
  --release) build="$top/build-release"; options+=(-DCMAKE_BUILD_TYPE=Release) ;;
  "") ;;
  *) echo "usage: ./test.sh [--sanitize | --release]" >&2; exit 2 ;;
esac
"$top/scripts/setup.sh" test "$build" "${options[@]}"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
