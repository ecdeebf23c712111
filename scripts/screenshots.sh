#!/usr/bin/env bash
# Writes the game's fixed set of screenshots into a folder outside the repository, to look at
# after a change to how the game looks (and beside an older set, to see what changed):
#
#   tracks/<Track>-<size>-f<frame>.png    every track with eight trucks, the player's seventh
#                                         on the grid: the grid camera's sweep during the
#                                         countdown (frames 45 and 150) and the race a second
#                                         and two after the start, the pack ahead of the
#                                         player (frames 330 and 360)
#   settings/<setting>-<Quality>-<size>-f<frame>.png
#                                         one track of each setting (hills, desert, snow) at
#                                         Low, Medium and High
#   menus/<Scene>-<size>.png              the launch, main menu, car menu and flow scenes
#   menus/carmenu/<size>_<n>_<page>.png   every page and popup of the car menu
#   results/<page>-<size>.png             the race's end: level complete (a won race), level
#                                         fail, the Time Trial and Elimination modes' results,
#                                         and the replay of the won race
#   hud/<panel>.png                       the race HUD's panels: nitro offer, help, countdown,
#                                         pause, settings, wrong way, fail panel (1280x720)
#
# at 1280x720 and 2400x1080. Game runs are headless (offscreen GL), step 1/30 s a frame and
# play a scripted input, so every run shows the same moments; they run in parallel. The menu
# pages, results and HUD panels come from the screenshot tests of the release build, which
# drive the pages the way the game does (the results drive four races; a few minutes).
#
#   scripts/screenshots.sh [--out DIR] [--quick] [--jobs N] [--bin PATH]
#     --out    folder for the pictures (default /tmp/truckrace-screenshots); emptied first
#     --quick  only Track01, Track11 and Track21 in tracks/, and no results/ or hud/
#     --jobs   runs at once (default: half the cores)
#     --bin    the game binary (default build/release/truckrace; the tests are looked for
#              beside it, under tests/)
set -euo pipefail
cd "$(dirname "$0")/.."

out=/tmp/truckrace-screenshots
quick=0
jobs=$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))
bin=build/release/truckrace
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out=$2; shift 2 ;;
    --quick) quick=1; shift ;;
    --jobs) jobs=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    -h|--help) sed -n '2,31p' "$0"; exit 0 ;;
    *) echo "screenshots.sh: unknown argument \"$1\" (see --help)" >&2; exit 2 ;;
  esac
done
case "$(realpath -m "$out")/" in
  "$(realpath .)"/*) echo "screenshots.sh: --out $out is inside the repository; pick a folder outside it" >&2; exit 2 ;;
esac
if [ ! -x "$bin" ]; then
  echo "screenshots.sh: no game binary at $bin (build it: cmake --preset release && cmake --build --preset release)" >&2
  exit 1
fi

rm -rf "$out"
mkdir -p "$out/tracks" "$out/settings" "$out/menus" "$out/results" "$out/hud" "$out/logs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sizes="1280x720 2400x1080"

# The race HUD's canvas scales by the mean of the width and height ratios to 1280x720, about
# the screen's centre: the nitro offer's "NO THANKS" (150, -150 from the centre at 1280x720)
# lands elsewhere on other screens.
race_input() {  # size gas -> input file: decline the nitro offer; hold the throttle from `gas` s on
  local w=${1%x*} h=${1#*x} f="$work/race-$1-$2.input"
  awk -v w="$w" -v h="$h" -v g="$2" 'BEGIN {
    s = sqrt(w / 1280 * h / 720)
    printf "t=0.3 click %d %d\nt=%s axis Vertical 1.0\n", w / 2 + 150 * s, h / 2 - 150 * s, g }' > "$f"
  echo "$f"
}

# One run: name, size, scene, frames (comma separated), extra flags...
jobsfile="$work/jobs"
: > "$jobsfile"
add() {
  local file=$1 size=$2 scene=$3 frames=$4; shift 4
  printf '%s\t%s\t%s\t%s\t%s\n' "$file" "$size" "$scene" "$frames" "$*" >> "$jobsfile"
}
# Seven opponents, and seed 4 puts the player seventh on the grid: the chase camera starts
# behind most of the pack, which the player follows from the start (the race starts at 9 s).
pack_prefs="--seed 4 --pref PlayerVehicle=Ranger --pref RaceType=Circuit --pref Laps=3 --pref Opponents=7 --pref AiDifficulty=Meduim"

tracks=$("$bin" --list-scenes 2>/dev/null | awk '$2 ~ /^Track[0-9]+$/ {print $2}')
[ "$quick" = 1 ] && tracks="Track01 Track11 Track21"
for size in $sizes; do
  for t in $tracks; do
    add "tracks/$t-$size.png" "$size" "$t" 45,150,330,360 "--input $(race_input "$size" 9.0) $pack_prefs"
  done
  for pair in hills:Track01 desert:Track11 snow:Track21; do
    for q in Low Medium High; do
      add "settings/${pair%%:*}-$q-$size.png" "$size" "${pair#*:}" 150,360 \
        "--quality $q --input $(race_input "$size" 9.0) $pack_prefs"
    done
  done
  for m in Launch:60 MainMenu:240 CarMenu:240 GameMode:120 CarSelection:120 LevelSelection:120; do
    add "menus/${m%%:*}-$size.png" "$size" "${m%%:*}" "${m#*:}" "--seed 1"
  done
done

total=$(wc -l < "$jobsfile")
echo "screenshots: $total runs, $jobs at a time, into $out"
run_line() {  # n: the n-th run of the jobs file
  local file size scene frames extra data log last
  IFS=$'\t' read -r file size scene frames extra < <(sed -n "$1p" "$jobsfile")
  last=${frames##*,}
  data=$(mktemp -d "$work/data.XXXXXX")
  log="$out/logs/$(basename "${file%.png}").log"
  # shellcheck disable=SC2086  # the extra flags are words
  if SDL_AUDIODRIVER=dummy "$bin" --headless --fixed-dt 0.0333333 --data-dir "$data" --scene "$scene" \
      --width "${size%x*}" --height "${size#*x}" --screenshot "$out/$file" --at-frame "$frames" \
      --frames $((last + 1)) --log-level warning $extra > "$log" 2>&1; then
    echo "  [$1/$total] $file"
  else
    echo "  [$1/$total] FAILED $file (see $log)"
    return 1
  fi
}
export -f run_line
export bin out work jobsfile total
status=0
seq 1 "$total" | xargs -P "$jobs" -I{} bash -c 'run_line {}' || status=1

# The pages the screenshot tests draw, one process per size (each draws with its own context).
tests_dir="$(dirname "$bin")/tests"
shots_test() {  # what, test binary, gtest filter, env for the folder
  local what=$1 exe=$2 filter=$3 env=$4 log
  log="$out/logs/$(echo "$1" | tr "/ " "__").log"
  if [ ! -x "$exe" ]; then
    echo "  SKIPPED $what: no $exe (configure with -DTRUCKRACE_TESTS=ON and build)"
    return 1
  fi
  if env "$env" SDL_AUDIODRIVER=dummy "$exe" --gtest_filter="$filter" > "$log" 2>&1; then
    echo "  $what"
  else
    echo "  FAILED $what (see $log)"
    return 1
  fi
}
echo "screenshots: the menu pages$([ "$quick" = 1 ] || echo ", results and HUD panels") from the screenshot tests"
for size in $sizes; do
  shots_test "menus/carmenu $size" "$tests_dir/frontend/frontend_tests" "*CarMenuScreenshots*$size*" \
    "MENU_SHOTS=$out/menus/carmenu" || status=1
  [ "$quick" = 1 ] && continue
  shots_test "results $size" "$tests_dir/race/hud/race_hud_test" "*RaceEndScreenshots*$size*" "RACE_SHOTS=$out/results" || status=1
done
if [ "$quick" != 1 ]; then
  shots_test "hud 1280x720" "$tests_dir/race/hud/race_hud_test" "RaceHudScreenshotTest.*" "HUD_SHOTS=$out/hud" || status=1
fi
shots=$(find "$out" -name '*.png' | wc -l)
echo "screenshots: $shots pictures in $out"
exit $status
