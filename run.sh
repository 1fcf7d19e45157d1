#!/usr/bin/env bash
# Sets up the machine (only what running needs), builds JOX and runs it on
# the demo pack, or on PACK. Usage: ./run.sh [PACK]
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup.sh" run "$top/build" -DJOX_TESTS=OFF -DJOX_BENCH=OFF
if [ $# -eq 0 ]; then
  cd "$top/build/demo"
  exec "$top/build/jox" demo.pak
fi
exec "$top/build/jox" "$@"
