#!/usr/bin/env bash
# Draws every screen and dialog of the game (title, stage select, settings, help, licence,
# transfer, bonus and promotion dialogs, the shop's screens and item dialogs, the battle and
# its pause, continue, quit, game-over and clear states) at 1280x720, 800x600 and 600x800 in
# all five languages, into DIR (default: screens/), to be looked at. Needs a debug build.
#
#   tools/screens.sh [DIR] [FILTER]     FILTER narrows the cases: Title, Shop_jp, sp_600x800 ...
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-screens}")"
filter="${2:-}"
mkdir -p "$out"
cd "$here"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 PAWSTRIKE_SHOTS="$out" \
  ctest --test-dir build/debug -j6 -R "ScreenPictureTest.*${filter}" --output-on-failure
echo "pictures in $out"
