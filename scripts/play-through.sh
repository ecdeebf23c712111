#!/usr/bin/env bash
# Plays the whole game through from a first launch, in a real window, driven only by input
# events: under the SDL offscreen driver (the engine's live scripted input) and under Xvfb
# (real X events from xdotool). Prints each step as it passes, and on a failure the step and
# its screenshot. Screenshots of every step stay in the output folder.
#
#   scripts/play-through.sh [offscreen|xvfb|both] [--out DIR] [more play_through.py options]
#
# With a display (DISPLAY set) and "watch" as the first argument, it plays in a window on that
# display instead, so a person can watch: scripts/play-through.sh watch
set -euo pipefail
cd "$(dirname "$0")/.."
which=${1:-both}
[ $# -gt 0 ] && shift
cmake --preset release >/dev/null
cmake --build --preset release --target truckrace >/dev/null
out=${TRUCKRACE_PLAY_OUT:-$(mktemp -d /tmp/truckrace-play-XXXXXX)}
status=0
run() {
  echo "=== play-through: $1 (screenshots in $out/$1) ==="
  python3 tests/e2e/play_through.py --game build/release/truckrace --display "$1" --out "$out/$1" "${@:2}" || status=1
}
case $which in
  offscreen|xvfb) run "$which" "$@" ;;
  both) run offscreen "$@"; run xvfb "$@" ;;
  watch)
    [ -n "${DISPLAY:-}" ] || { echo "play-through: watch needs a display (DISPLAY is not set)"; exit 2; }
    run window "$@" ;;
  *) echo "usage: scripts/play-through.sh [offscreen|xvfb|both|watch] [play_through.py options]"; exit 2 ;;
esac
exit $status
