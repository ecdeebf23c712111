#!/usr/bin/env bash
# Crash test of the saved-state store: starts the store writer, kills it with SIGKILL at a
# random moment (during start-up, recovery or a write), and checks after every kill that the
# last value the writer reported saved is in the file and that the file passes SQLite's
# integrity check. Then a full-disk run: writes start failing half-way, the writer must keep
# going, log each failure and lose nothing it had saved. Prints the values lost (must be 0).
#
#   scripts/crash-test-store.sh [KILLS] [--writer PATH]
#
# KILLS defaults to 1000 (about a minute); the test suite runs 50. Without --writer the release
# build's writer is built and used.
set -euo pipefail
cd "$(dirname "$0")/.."

kills=1000
writer=""
while [ $# -gt 0 ]; do
  case "$1" in
    --writer) writer=$2; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *[!0-9]*|"") echo "crash-test-store: unknown argument '$1'" >&2; exit 64 ;;
    *) kills=$1; shift ;;
  esac
done
if [ -z "$writer" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target store_crash_writer >/dev/null
  writer=build/release/tools/store_crash/store_crash_writer
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/truckrace-crash-XXXXXX")
writer_pid=""
cleanup() {
  if [ -n "$writer_pid" ]; then kill -KILL "$writer_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

data="$work/data"
lost_values=0    # sum over kills of (last reported - saved) where the store held less
lossy_kills=0
bad_files=0      # failed integrity checks and damaged files moved aside
reported=0       # highest value ever reported saved
started=$(date +%s%N)

# Prints "<integrity> <coins> <progress> <aside>" for a store folder.
check_store() {
  "$writer" check --dir "$1" | awk '{v[$1]=$2} END {print v["integrity"], v["coins"], v["progress"], v["aside"]}'
}

for ((i = 1; i <= kills; i++)); do
  "$writer" write --dir "$data" >"$work/out" 2>>"$work/err" &
  writer_pid=$!
  sleep "$(printf '0.%03d' $((RANDOM % 40)))"
  kill -KILL "$writer_pid" 2>/dev/null || true
  wait "$writer_pid" 2>/dev/null || true
  writer_pid=""

  last=$(grep -E '^[0-9]+$' "$work/out" | tail -n 1 || true)
  if [ -n "$last" ] && [ "$last" -gt "$reported" ]; then reported=$last; fi

  read -r integrity coins progress aside <<<"$(check_store "$data" || true)"
  if [ "$integrity" != "ok" ] && [ "$integrity" != "missing" ]; then
    echo "kill $i: integrity check says: $integrity" >&2
    bad_files=$((bad_files + 1))
  fi
  if [ "${aside:-0}" -gt 0 ]; then
    echo "kill $i: the store moved a damaged file aside" >&2
    bad_files=$((bad_files + 1))
    break
  fi
  for v in "${coins:--1}" "${progress:--1}"; do
    if [ "$reported" -gt 0 ] && [ "$v" -lt "$reported" ]; then
      echo "kill $i: reported $reported saved, the file holds $v" >&2
      lost_values=$((lost_values + reported - v))
      lossy_kills=$((lossy_kills + 1))
    fi
  done
done
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
echo "crash-test-store: $kills kills in $((elapsed_ms / 1000)).$(printf '%03d' $((elapsed_ms % 1000))) s," \
     "last value reported $reported," \
     "values lost $lost_values (in $lossy_kills checks), bad files $bad_files"

# Full disk: 200 attempts, writes refused after 100 saved values.
full_ok=1
full="$work/full"
set +e
"$writer" write --dir "$full" --count 200 --full-after 100 >"$work/full-out" 2>"$work/full-err"
status=$?
set -e
full_last=$(grep -E '^[0-9]+$' "$work/full-out" | tail -n 1 || true)
failures=$(grep -c "Could not save key \"STORECOINS\" to $full/store.db" "$work/full-err" || true)
read -r integrity coins progress aside <<<"$(check_store "$full" || true)"
if [ "$status" -ne 0 ] || [ "$full_last" != "100" ] || [ "$failures" -ne 100 ] ||
   [ "$integrity" != "ok" ] || [ "$coins" != "100" ] || [ "$progress" != "100" ]; then
  full_ok=0
  echo "full disk: writer exit $status, last reported '$full_last', $failures logged failures," \
       "file: integrity $integrity coins $coins progress $progress" >&2
  tail -n 5 "$work/full-err" >&2
fi
# Killed while the disk is full.
"$writer" write --dir "$full" --full-after 20 >"$work/full-out" 2>"$work/full-err" &
writer_pid=$!
sleep 0.05
kill -KILL "$writer_pid" 2>/dev/null || true
wait "$writer_pid" 2>/dev/null || true
writer_pid=""
full_last=$(grep -E '^[0-9]+$' "$work/full-out" | tail -n 1 || true)
read -r integrity coins progress aside <<<"$(check_store "$full" || true)"
# The kill may land after a write returned and before its value was printed: one more is fine.
full_last=${full_last:-100}
if [ "$integrity" != "ok" ] || [ "${coins:--1}" -lt "$full_last" ] ||
   [ "${coins:--1}" -gt $((full_last + 1)) ]; then
  full_ok=0
  echo "full disk, killed: last reported '$full_last', file: integrity $integrity coins $coins" >&2
fi
if [ "$full_ok" -eq 1 ]; then
  echo "crash-test-store: full disk: writes refused and logged, the writer kept going, nothing lost"
fi

echo "BENCH store_crash_values_lost $lost_values values <= 0"
if [ "$lost_values" -ne 0 ] || [ "$bad_files" -ne 0 ] || [ "$full_ok" -ne 1 ]; then
  exit 1
fi
