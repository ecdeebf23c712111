#!/usr/bin/env bash
# Builds the release preset and runs every benchmark in bench/, printing each figure with its
# target and whether it is met, in one table, and writing the same rows as JSON (name, value,
# unit, target, met) to build/release/bench-results.json. A benchmark must exit 0 and print at
# least one well-formed line "BENCH <name> <value> <unit> <op> <target>" (op: <=, <, >=, >);
# the script names every one that does not and then exits non-zero. Targets not met are shown
# in the table; they do not change the exit status. What a race costs is timed on the game
# binary (race_cost_bench): the whole-process figure per track and, from the game's frame
# profile, its split by area (race_split_*). The menu scene's load and frame are timed on the
# game binary too (car_menu_bench: car_menu_load_ms, car_menu_frame_headless_ms and
# car_menu_frame_drawn_except_gl_ms, the frame drawn in a window less the GL driver's share).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release -DTRUCKRACE_BENCH=ON >/dev/null
cmake --build --preset release -j "$(nproc)"
out=build/release
work=$(mktemp -d "${TMPDIR:-/tmp}/truckrace-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
: >"$work/rows"
: >"$work/problems"
for exe in $(find "$out/bench" -type f -executable -name '*_bench' | sort); do
  name=$(basename "$exe")
  echo "--- $name" >&2
  started=$(date +%s)
  set +e
  "$exe" >"$work/one" 2>"$work/err"
  rc=$?
  set -e
  echo "    $(($(date +%s) - started)) s" >&2
  if [ "$rc" -ne 0 ]; then
    echo "$name: exited with status $rc; last lines of its output:" >>"$work/problems"
    tail -n 5 "$work/err" "$work/one" 2>/dev/null | sed 's/^/    /' >>"$work/problems"
  fi
  grep -a '^BENCH ' "$work/one" | sed "s|\$| $name|" >>"$work/rows" || true
  grep -aq '^BENCH ' "$work/one" || echo "$name: printed no BENCH line" >>"$work/problems"
done
python3 - "$work/rows" "$out/bench-results.json" "$work/problems" <<'PY'
import json, math, sys
rows, bad = [], open(sys.argv[3], "a")
checks = {"<=": lambda v, t: v <= t, "<": lambda v, t: v < t, ">=": lambda v, t: v >= t, ">": lambda v, t: v > t}
for line in open(sys.argv[1], errors="replace"):
    parts = line.split()
    bench = parts[-1]
    parts = parts[:-1]
    try:
        if len(parts) != 6 or parts[4] not in checks:
            raise ValueError
        _, name, value, unit, op, target = parts
        value, target = float(value), float(target)
    except ValueError:
        bad.write(f"{bench}: malformed line: {' '.join(parts)}\n")
        continue
    finite = math.isfinite(value)
    met = finite and checks[op](value, target)
    rows.append({"name": name, "value": value if finite else None, "unit": unit,
                 "target": f"{op} {target:g}", "met": met})
if rows:
    width = max(len(r["name"]) for r in rows)
    print(f"{'name':<{width}}  {'value':>12}  {'unit':<8}  {'target':<12}  met")
    for r in rows:
        value = f"{r['value']:>12.4f}" if r["value"] is not None else f"{'not finite':>12}"
        print(f"{r['name']:<{width}}  {value}  {r['unit']:<8}  {r['target']:<12}  {'yes' if r['met'] else 'NO'}")
json.dump(rows, open(sys.argv[2], "w"), indent=1)
print(f"\n{sum(r['met'] for r in rows)} of {len(rows)} targets met; rows written to {sys.argv[2]}")
PY
if [ -s "$work/problems" ]; then
  echo "benchmarks that misbehaved:" >&2
  cat "$work/problems" >&2
  exit 1
fi
