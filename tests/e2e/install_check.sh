#!/usr/bin/env bash
# Installs the built game into a temporary prefix (as `cmake --install` would for a player),
# then starts the installed binary with a fresh home: it must find the installed content and
# keep its saves in the user's data folder, and the desktop entry and icon must be in place.
#   install_check.sh <build dir>
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/usr" >"$tmp/install.log" || fail "cmake --install failed (see above)"
bin=$tmp/usr/bin/truckrace
[[ -x $bin ]] || fail "no game binary at $bin"
desktop=$tmp/usr/share/applications/truckrace.desktop
[[ -f $desktop ]] || fail "no desktop entry at $desktop"
[[ -f $tmp/usr/share/icons/hicolor/256x256/apps/truckrace.png ]] || fail "no icon"
grep -q '^Exec=truckrace$' "$desktop" || fail "the desktop entry does not start truckrace"
grep -q '^Icon=truckrace$' "$desktop" || fail "the desktop entry does not name the icon"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop" || fail "bad desktop entry"; fi

mkdir -p "$tmp/home"
HOME=$tmp/home XDG_DATA_HOME= ALSOFT_DRIVERS=null "$bin" --headless --frames 30 >"$tmp/run.log" 2>&1 ||
    { cat "$tmp/run.log" >&2; fail "the installed game did not run"; }
grep -q "content: the installed game's, $tmp/usr/share/truckrace/content" "$tmp/run.log" ||
    { cat "$tmp/run.log" >&2; fail "the installed game did not use its installed content"; }
[[ -f $tmp/home/.local/share/truckrace/store.db ]] || fail "no save in ~/.local/share/truckrace"
mkdir -p "$tmp/xdg"
HOME=$tmp/home XDG_DATA_HOME=$tmp/xdg ALSOFT_DRIVERS=null "$bin" --headless --frames 5 >/dev/null 2>&1 ||
    fail "the installed game did not run with XDG_DATA_HOME"
[[ -f $tmp/xdg/truckrace/store.db ]] || fail "no save in \$XDG_DATA_HOME/truckrace"
echo "install check: the installed game runs from its own content and saves in the user's data folder"
