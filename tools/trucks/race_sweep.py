#!/usr/bin/env python3
"""Runs every track scene headless with AI racers only, for each race type that has an end,
each difficulty and 4 to 6 racers, and checks the AI trucks' race: every racer that is not
knocked out finishes, no racer needs more than one respawn per five laps, nothing is NaN.

  python3 tools/trucks/race_sweep.py build/release/truckrace [--jobs 8] [--laps 3]
Prints one line per race and a summary; exits 1 when any race fails a check.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys

# TimeTrial never ends (endless laps against the ghost); Drift ends only for a player on a timer.
TYPES = ["Circuit", "LapKnockout", "Checkpoints", "Elimination", "SpeedTrap"]
DIFFICULTIES = ["Easy", "Meduim", "Hard"]


def tracks(binary):
    lines = subprocess.run([binary, "--list-scenes"], capture_output=True, text=True).stdout.splitlines()
    names = [line.split(None, 1)[-1] for line in lines if line.strip()]
    return [s for s in names if s.startswith("Track")]


def run(binary, scene, race_type, difficulty, racers, laps, seed):
    cmd = [binary, "--headless", "--scene", scene, "--race-report", "--race-type", race_type,
           "--opponents", str(racers), "--laps", str(laps), "--difficulty", difficulty,
           "--fixed-dt", "0.02", "--seed", str(seed), "--log-level", "error", "--time-limit", "1800"]
    p = subprocess.run(cmd, capture_output=True, text=True)
    try:
        report = json.loads(p.stdout.strip().splitlines()[-1])
    except (ValueError, IndexError):
        return None, "no report (exit %d): %s" % (p.returncode, p.stderr.strip()[-300:])
    problems = []
    if report.get("nan"):
        problems.append("NaN: %s" % report["nan"])
    if report.get("timeLimitReached"):
        problems.append("time limit reached")
    for r in report["racers"]:
        if not r["knockedOut"] and not r["finished"]:
            problems.append("%s did not finish (%d laps)" % (r["name"], r["laps"]))
        allowed = max(1, (max(r["laps"], 1) + 4) // 5)
        if r["respawns"] > allowed:
            problems.append("%s respawned %d times in %d laps" % (r["name"], r["respawns"], r["laps"]))
    return report, "; ".join(problems)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    ap.add_argument("--laps", type=int, default=3)
    ap.add_argument("--types", default=",".join(TYPES))
    a = ap.parse_args()
    jobs = []
    seed = 1
    for scene in tracks(a.binary):
        for t in a.types.split(","):
            for d in DIFFICULTIES:
                for n in (4, 5, 6):
                    jobs.append((scene, t, d, n, a.laps, seed))
                    seed += 1
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futures = {pool.submit(run, a.binary, *j): j for j in jobs}
        for f in concurrent.futures.as_completed(futures):
            scene, t, d, n, laps, seed = futures[f]
            report, problem = f.result()
            secs = report["raceSeconds"] if report else 0
            resp = sum(r["respawns"] for r in report["racers"]) if report else 0
            status = "FAIL " + problem if problem else "ok"
            failed += bool(problem)
            print("%-8s %-12s %-7s %d racers  %6.1f s  respawns %d  %s" % (scene, t, d, n, secs, resp, status),
                  flush=True)
    print("%d races, %d failed" % (len(jobs), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
