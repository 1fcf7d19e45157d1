#!/usr/bin/env bash
# Fetches the 16-bit sounds that the playback tests hear, from Debian's ktx
# package (apt-get download: nothing is installed), into DIR.
# Usage: scripts/game_sounds.sh DIR
set -euo pipefail
dir=$1
sounds=(sound/rune/rune22.wav sound/weapons/coilgun.wav)
have=1
for s in "${sounds[@]}"; do [ -f "$dir/$(basename "$s")" ] || have=0; done
[ $have -eq 1 ] && exit 0
echo "jox set-up: fetching the game sounds for the tests (Debian package ktx)" >&2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fetch() { (cd "$work" && apt-get download -qq ktx >/dev/null 2>&1); }
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Without package lists apt knows no ktx yet.
if ! fetch && ! { $sudo apt-get update -qq && fetch; }; then
  echo "jox set-up: could not fetch ktx: the tests that hear its 16-bit sounds are left out" >&2
  exit 0
fi
dpkg-deb -x "$work"/ktx_*.deb "$work/x"
mkdir -p "$dir"
for s in "${sounds[@]}"; do cp "$work/x/usr/share/games/quake/ktx/$s" "$dir/"; done
