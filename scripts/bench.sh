#!/usr/bin/env bash
# Builds the release preset and runs every benchmark in bench/, printing each figure with its
# target and whether it is met, in one table, and writing the same rows as JSON to
# build/release/bench-results.json. Exits non-zero when a benchmark fails to run.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release -DTRUCKRACE_BENCH=ON >/dev/null
cmake --build --preset release -j "$(nproc)"
out=build/release
rows=$(mktemp)
status=0
for exe in $(find "$out/bench" -type f -executable -name '*_bench' | sort); do
  echo "--- $(basename "$exe")" >&2
  if ! "$exe" > "$rows.one" 2> "$rows.err"; then
    echo "benchmark $(basename "$exe") failed:" >&2
    tail -5 "$rows.err" >&2
    status=1
  fi
  grep '^BENCH ' "$rows.one" >> "$rows" || true
done
python3 - "$rows" "$out/bench-results.json" <<'PY'
import json, sys
rows = []
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) != 6:
        continue
    _, name, value, unit, op, target = parts
    value, target = float(value), float(target)
    met = value <= target if op == "<=" else value >= target
    rows.append({"name": name, "value": value, "unit": unit, "target": f"{op} {target:g}", "met": met})
width = max([len(r["name"]) for r in rows] + [4])
print(f"{'name':<{width}}  {'value':>12}  {'unit':<6}  {'target':<12}  met")
for r in rows:
    print(f"{r['name']:<{width}}  {r['value']:>12.4f}  {r['unit']:<6}  {r['target']:<12}  {'yes' if r['met'] else 'NO'}")
json.dump(rows, open(sys.argv[2], "w"), indent=1)
print(f"\n{sum(r['met'] for r in rows)} of {len(rows)} targets met; rows written to {sys.argv[2]}")
PY
rm -f "$rows" "$rows.one" "$rows.err"
exit $status
