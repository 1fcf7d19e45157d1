#!/usr/bin/env bash
# Builds the Debian package of this tree (dpkg-buildpackage, with its strip
# steps) in BUILD_DIR, unpacks it and checks that the packaged jox starts,
# finds its title picture and shows the main screen.
# Usage: scripts/package_check.sh BUILD_DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
# A fixed place, so that ccache finds the same paths next time.
src="$out/src"
rm -rf "$src" "$out"/jox_* "$out/root" "$out/run"
mkdir -p "$src" "$out/run"
echo "Building the Debian package in $out"
(cd "$top" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$src")
command -v ccache >/dev/null && export CMAKE_CXX_COMPILER_LAUNCHER=ccache
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b >"$out/build.log" 2>&1) ||
  { tail -40 "$out/build.log"; echo "package_check: the package build failed ($out/build.log)" >&2; exit 1; }
deb=$(ls "$out"/jox_*.deb)
dpkg-deb -x "$deb" "$out/root"
jox="$out/root/usr/bin/jox"
file "$jox" | grep -q ', stripped' || { echo "package_check: $jox is not stripped" >&2; exit 1; }
test -f "$out/root/usr/share/jox/jox.pcx" || { echo "package_check: no title picture in the package" >&2; exit 1; }
printf 'PACK\x0c\0\0\0\0\0\0\0' >"$out/run/empty.pak"
(cd "$out/run" && JOX_HOST=headless JOX_KEYS="x Esc" JOX_SCREEN=screen.txt "$jox" empty.pak >out.txt 2>err.txt) ||
  { cat "$out/run/err.txt"; echo "package_check: the packaged jox did not run" >&2; exit 1; }
grep -q '^=== screen 1 mode 13 ' "$out/run/screen.txt" || { echo "package_check: no title picture shown" >&2; exit 1; }
grep -qF 'J∙O∙X │' "$out/run/screen.txt" || { echo "package_check: no main screen" >&2; exit 1; }
echo "package_check: $(basename "$deb") builds, is stripped and runs"
