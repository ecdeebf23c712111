#!/usr/bin/env bash
# Writes the game's fixed set of screenshots into a folder outside the repository, to look at
# after a change to how the game looks (and beside an older set, to see what changed):
#
#   tracks/<Track>-<size>-f<frame>.png    every track: the grid camera's sweep during the
#                                         countdown (frames 45 and 150) and the race behind the
#                                         other five trucks (frames 390 and 420)
#   settings/<setting>-<Quality>-<size>-f<frame>.png
#                                         one track of each setting (hills, desert, snow) at
#                                         Low, Medium and High
#   menus/<Scene>-<size>.png              the launch, main menu, car menu and flow scenes
#
# at 1280x720 and 2400x1080. Runs are headless (offscreen GL), step 1/30 s a frame and play a
# scripted input, so every run shows the same moments; they run in parallel.
#
#   scripts/screenshots.sh [--out DIR] [--quick] [--jobs N] [--bin PATH]
#     --out    folder for the pictures (default /tmp/truckrace-screenshots); emptied first
#     --quick  only Track01, Track11 and Track21 in tracks/ (the settings and menus as always)
#     --jobs   runs at once (default: half the cores)
#     --bin    the game binary (default build/release/truckrace)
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
    -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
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
mkdir -p "$out/tracks" "$out/settings" "$out/menus" "$out/logs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sizes="1280x720 2400x1080"

# The race HUD's canvas scales by the mean of the width and height ratios to 1280x720, about
# the screen's centre: the nitro offer's "NO THANKS" (150, -150 from the centre at 1280x720)
# lands elsewhere on other screens.
race_input() {  # size -> input file: decline the nitro offer; let the pack go at the start (8.4 s), then follow it
  local w=${1%x*} h=${1#*x} f="$work/race-$1.input"
  awk -v w="$w" -v h="$h" 'BEGIN {
    s = sqrt(w / 1280 * h / 720)
    printf "t=0.3 click %d %d\nt=10.5 axis Vertical 1.0\n", w / 2 + 150 * s, h / 2 - 150 * s }' > "$f"
  echo "$f"
}

# One run: name, size, scene, frames (comma separated), extra flags...
jobsfile="$work/jobs"
: > "$jobsfile"
add() {
  local file=$1 size=$2 scene=$3 frames=$4; shift 4
  printf '%s\t%s\t%s\t%s\t%s\n' "$file" "$size" "$scene" "$frames" "$*" >> "$jobsfile"
}
race_prefs="--pref PlayerVehicle=Ranger --pref RaceType=Circuit --pref Laps=3 --pref Opponents=5 --pref AiDifficulty=Meduim"

tracks=$("$bin" --list-scenes 2>/dev/null | awk '$2 ~ /^Track[0-9]+$/ {print $2}')
[ "$quick" = 1 ] && tracks="Track01 Track11 Track21"
for size in $sizes; do
  for t in $tracks; do
    add "tracks/$t-$size.png" "$size" "$t" 45,150,390,420 "--input $(race_input "$size") $race_prefs"
  done
  for pair in hills:Track01 desert:Track11 snow:Track21; do
    for q in Low Medium High; do
      add "settings/${pair%%:*}-$q-$size.png" "$size" "${pair#*:}" 150,330 \
        "--quality $q --input $(race_input "$size") $race_prefs"
    done
  done
  for m in Launch:60 MainMenu:240 CarMenu:240 GameMode:120 CarSelection:120 LevelSelection:120; do
    add "menus/${m%%:*}-$size.png" "$size" "${m%%:*}" "${m#*:}" ""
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
  if SDL_AUDIODRIVER=dummy "$bin" --headless --fixed-dt 0.0333333 --seed 1 --data-dir "$data" --scene "$scene" \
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
shots=$(find "$out" -name '*.png' | wc -l)
echo "screenshots: $shots pictures in $out"
exit $status
