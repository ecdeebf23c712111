#!/usr/bin/env bash
# Soak test: runs a scene's race headless for a long stretch of game time (default: the main
# menu's background race for two simulated hours) and reports
#   - resident memory (VmRSS of the game, sampled every second) at the start of the race, half-way
#     and at the end, and its growth from start to end (must stay under 5 %);
#   - non-finite positions, velocities or timers (the race report watches them every frame);
#   - laps completed by each AI truck in every ten minutes of game time (each must keep lapping);
#   - error lines in the game's log (there must be none).
#
#   scripts/soak.sh [--scene NAME] [--minutes M] [--game PATH] [--out DIR] [-- GAME_ARGS...]
#
# GAME_ARGS go to the game, e.g. `-- --opponents 2 --laps 500` for a track scene, whose own race
# waits for a player. The report goes to stdout and DIR/soak-report.json (default build/soak).
set -euo pipefail
cd "$(dirname "$0")/.."

scene=MainMenu
minutes=120
game=""
out=build/soak
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --scene) scene=$2; shift 2 ;;
    --minutes) minutes=$2; shift 2 ;;
    --game) game=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) echo "soak: unknown argument '$1'" >&2; exit 64 ;;
  esac
done
if [ -z "$game" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target truckrace >/dev/null
  game=build/release/truckrace
fi
if ! "$game" --list-scenes "${extra[@]}" 2>/dev/null | awk '{print $2}' | grep -qx "$scene"; then
  echo "soak: the build list has no scene \"$scene\" (see $game --list-scenes)" >&2
  exit 2
fi

mkdir -p "$out"
seconds=$((minutes * 60))
data=$(mktemp -d "${TMPDIR:-/tmp}/truckrace-soak-XXXXXX")
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$data"' EXIT

started=$(date +%s)
"$game" --headless --scene "$scene" --seconds "$seconds" --data-dir "$data" --log-level info \
  --race-report --time-limit "$((seconds + 60))" "${extra[@]}" >"$out/race-report.json" 2>"$out/game.log" &
pid=$!
# One line a second: wall seconds since start, VmRSS in kB.
: >"$out/rss.txt"
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && echo "$(($(date +%s) - started)) $rss" >>"$out/rss.txt"
  sleep 1
done
set +e
wait "$pid"
status=$?
set -e
pid=""
wall=$(($(date +%s) - started))

python3 - "$out" "$status" "$wall" "$scene" "$seconds" <<'PY'
import json, sys
out, status, wall, scene, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], int(sys.argv[5])
problems = []

samples = [tuple(map(int, l.split())) for l in open(f"{out}/rss.txt") if len(l.split()) == 2]
log = open(f"{out}/game.log", errors="replace").read().splitlines()
errors = [l for l in log if l.startswith("[error]") or l.startswith("[critical]")]
warnings = [l for l in log if l.startswith("[warning]")]
try:
    report = json.loads(open(f"{out}/race-report.json").read().strip().splitlines()[-1])
except (ValueError, IndexError):
    report = None
    problems.append("the game printed no race report")

# The race's memory: from the first sample after the scene was loaded and the race had a few
# seconds to settle (a tenth of the run, at most 30 s) to the last one.
rss_start = rss_mid = rss_end = rss_max = 0
if len(samples) >= 3:
    settle = min(30, max(1, wall // 10))
    after = [s for s in samples if s[0] >= settle] or samples[-2:]
    rss_start, rss_end = after[0][1], after[-1][1]
    rss_mid = after[len(after) // 2][1]
    rss_max = max(s[1] for s in after)
else:
    problems.append("too few memory samples (the game ended at once?)")
growth = (rss_end - rss_start) / rss_start * 100 if rss_start else 0.0
if growth >= 5:
    problems.append(f"resident memory grew {growth:.1f} % (limit 5 %)")

racers, windows = [], max(1, seconds // 600)
if report:
    if report.get("nan"):
        problems.append(f"non-finite value: {report['nan']}")
    for r in report.get("racers", []):
        t, per = 0.0, [0] * windows
        for lap in r.get("lapTimes", []):
            t += lap
            w = int(t // 600)
            if w < windows:
                per[w] += 1
        racers.append({"name": r["name"], "laps": r.get("laps", 0), "lapsPerTenMinutes": per,
                       "bestLap": r.get("bestLap", 0), "respawns": r.get("respawns", 0),
                       "finished": r.get("finished", False), "knockedOut": r.get("knockedOut", False)})
    if not racers:
        problems.append("the race has no racers")
    race_s = report.get("raceSeconds", 0)
    full = int(race_s // 600)  # whole ten-minute windows the race ran for
    for r in racers:
        idle = [i for i, n in enumerate(r["lapsPerTenMinutes"][:full]) if n == 0 and not r["finished"]]
        if idle:
            problems.append(f"{r['name']} completed no lap in ten-minute window(s) {idle}")
if errors:
    problems.append(f"{len(errors)} error lines in the log, first: {errors[0]}")
if status != 0:
    problems.append(f"the game exited with status {status}")

result = {"scene": scene, "gameSeconds": seconds, "wallSeconds": wall, "exitStatus": status,
          "rssKb": {"start": rss_start, "half": rss_mid, "end": rss_end, "max": rss_max},
          "rssGrowthPercent": round(growth, 2), "nan": report.get("nan") if report else None,
          "raceSeconds": report.get("raceSeconds") if report else None, "racers": racers,
          "errorLines": len(errors), "warningLines": len(warnings), "problems": problems}
json.dump(result, open(f"{out}/soak-report.json", "w"), indent=1)

print(f"soak: scene {scene}, {seconds / 3600:.2f} h of game time in {wall} s")
print(f"  memory (VmRSS): start {rss_start / 1024:.1f} MB, half-way {rss_mid / 1024:.1f} MB, "
      f"end {rss_end / 1024:.1f} MB, max {rss_max / 1024:.1f} MB; growth {growth:+.2f} % (limit 5 %)")
print(f"  non-finite values: {report.get('nan') or 'none' if report else '?'}")
for r in racers:
    print(f"  {r['name']}: {r['laps']} laps, best {r['bestLap']:.1f} s, {r['respawns']} respawns; "
          f"laps per ten minutes: {' '.join(map(str, r['lapsPerTenMinutes']))}")
print(f"  log: {len(errors)} error lines, {len(warnings)} warnings")
print("soak: " + ("PASS" if not problems else "FAIL: " + "; ".join(problems)))
print(f"  report: {out}/soak-report.json, log: {out}/game.log")
sys.exit(1 if problems else 0)
PY
