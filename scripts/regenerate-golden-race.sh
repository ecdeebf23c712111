#!/usr/bin/env bash
# Writes tests/data/golden_race.txt again from the golden race (tests/race/golden): run it when
# a change is meant to alter how races play out, look at the diff, and commit the file with that
# change, saying in one line of the commit message why the race changed.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release -DTRUCKRACE_TESTS=ON >/dev/null
cmake --build --preset release --target golden_race_test -j "$(nproc)"
log=build/release/golden_race.log
if ! TRUCKRACE_WRITE_GOLDEN=1 ./build/release/tests/race/golden/golden_race_test >"$log" 2>&1; then
  tail -n 30 "$log"
  echo "the golden race did not run; see $log" >&2
  exit 1
fi
git --no-pager diff --stat -- tests/data/golden_race.txt
echo "tests/data/golden_race.txt written; commit it with a one-line reason for the change."
