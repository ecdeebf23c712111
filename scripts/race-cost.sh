#!/usr/bin/env bash
# What a headless race costs the game on this machine, printed as one line
#   truckrace <racers> <CPU ms per racer per simulated second>
# the same way the peer comparison prints another racing game's figure, so the two can be put
# side by side. Method: on every track of the build list, the CPU (user + system) of
#   truckrace --headless --race-report --race-type Circuit --opponents RACERS --laps 3 --difficulty Hard
# minus a one-frame run of the same race, so start-up and loading cancel; summed over the
# tracks and divided by racers times the simulated seconds of the race reports.
#
# Usage: scripts/race-cost.sh [RACERS [PEER_COMMAND ROUNDS]]   (RACERS default 8)
# With PEER_COMMAND (a command that prints "<peer> <racers> <ms>" lines for other games), the
# game and PEER_COMMAND run in turn, ROUNDS times, so a slow spell of the machine touches both
# alike; each round prints every figure and the ratio of the game's to each peer's, and the
# last lines give the median figures and ratios over the rounds.
# Needs a release build (build/release/truckrace; TRUCKRACE=path for another binary).
set -euo pipefail
cd "$(dirname "$0")/.."
racers=${1:-8}
peer=${2:-}
rounds=${3:-1}
game=${TRUCKRACE:-build/release/truckrace}
[ -x "$game" ] || { echo "race-cost.sh: $game is not built (cmake --build --preset release)" >&2; exit 1; }
exec python3 - "$game" "$racers" "$peer" "$rounds" <<'PY'
import json, os, shlex, statistics, subprocess, sys, tempfile

game, racers, peer, rounds = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])

def run(args, out):
    """CPU seconds (user + system) of one run of the game, its standard output in `out`."""
    with open(out, "w") as f:
        p = subprocess.Popen([game] + args, stdout=f, stderr=subprocess.DEVNULL)
        _, status, ru = os.wait4(p.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"race-cost.sh: {game} {' '.join(args)} exited with status {os.waitstatus_to_exitcode(status)}")
    return ru.ru_utime + ru.ru_stime

def ours(work):
    listing = subprocess.run([game, "--list-scenes"], capture_output=True, text=True, check=True).stdout.split()
    tracks = [n for n in listing if n.startswith("Track")]
    if not tracks:
        sys.exit(f"race-cost.sh: no track scenes in the build list of {game}")
    cpu = truck_seconds = 0.0
    for t in tracks:
        args = ["--headless", "--race-report", "--scene", t, "--race-type", "Circuit", "--opponents", str(racers),
                "--laps", "3", "--difficulty", "Hard", "--seed", "1", "--data-dir", ":memory:", "--log-level", "error"]
        base = run(args + ["--frames", "1"], os.path.join(work, "one.json"))
        whole = run(args, os.path.join(work, "race.json"))
        try:
            report = json.load(open(os.path.join(work, "race.json")))
            seconds, trucks = float(report["seconds"]), len(report["racers"])
        except (ValueError, KeyError) as e:
            sys.exit(f"race-cost.sh: {t}: the race report has no seconds or racers ({e})")
        cpu += whole - base
        truck_seconds += trucks * seconds
    return cpu * 1000 / truck_seconds

def peers():
    out = subprocess.run(shlex.split(peer), capture_output=True, text=True).stdout
    figures = {}
    for line in out.splitlines():
        parts = line.split()
        try:
            if len(parts) == 3 and float(parts[2]) > 0:
                figures[parts[0]] = float(parts[2])
        except ValueError:
            pass
    if not figures:
        sys.exit(f"race-cost.sh: {peer} printed no '<peer> <racers> <ms>' line")
    return figures

with tempfile.TemporaryDirectory() as work:
    if not peer:
        print(f"truckrace {racers} {ours(work):.3f}")
        sys.exit(0)
    mine, theirs = [], {}
    for r in range(1, rounds + 1):
        m = ours(work)
        p = peers()
        mine.append(m)
        for name, v in p.items():
            theirs.setdefault(name, []).append(v)
        row = "  ".join(f"{name} {v:.3f} (ours / theirs {m / v:.3f})" for name, v in p.items())
        print(f"round {r}: truckrace {racers} {m:.3f}  {row}", flush=True)
    med = statistics.median(mine)
    print(f"truckrace {racers} {med:.3f}")
    for name, vs in theirs.items():
        ratios = [m / v for m, v in zip(mine, vs)]
        print(f"{name} {racers} {statistics.median(vs):.3f}  ours / theirs, median of the rounds: {statistics.median(ratios):.3f}")
PY
