#!/usr/bin/env bash
# Crash test of the saved game, with the game itself: `truckrace --headless --save-writer` runs a
# scene and saves a coin (StoreManager::AddCoins) and a level of progress
# ("LevelsUnlcoked_Circuit") every frame, printing each pair once its writes have returned. It is
# killed with SIGKILL at a random moment (start-up, recovery of the last kill, or a write), again
# and again; after every kill every value reported saved must be in the file and the file must
# pass SQLite's integrity check. Then:
#   - full disk: the data folder on a 160 KB file system (a tmpfs, when this user may mount
#     one), and the store's injected full-disk failure; the game must run to its end, log the
#     failed saves and keep everything it had saved;
#   - read-only data folder (the tmpfs remounted read-only, or a folder this user cannot write):
#     the game must run to its end, say the saved game cannot be written, read every saved value,
#     and leave the file as it was.
# Prints the values lost (must be 0) and exits non-zero on any loss or failed check.
#
#   scripts/crash-test-game.sh [KILLS] [--game PATH] [--checker PATH] [--scene NAME]
#
# KILLS defaults to 1000; the test suite runs 20. Without --game/--checker the release build's
# are built and used. The scene defaults to EngineTest (any scene works: the writer rides along).
set -euo pipefail
cd "$(dirname "$0")/.."

kills=1000
game=""
checker=""
scene=EngineTest
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game=$2; shift 2 ;;
    --checker) checker=$2; shift 2 ;;
    --scene) scene=$2; shift 2 ;;
    -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
    *[!0-9]*|"") echo "crash-test-game: unknown argument '$1'" >&2; exit 64 ;;
    *) kills=$1; shift ;;
  esac
done
if [ -z "$game" ] || [ -z "$checker" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target truckrace store_crash_writer >/dev/null
  game=${game:-build/release/truckrace}
  checker=${checker:-build/release/tools/store_crash/store_crash_writer}
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/truckrace-game-crash-XXXXXX")
pid=""
mounted=""
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  if [ -n "$mounted" ]; then umount "$mounted" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

run_game() {  # run_game DATA_DIR EXTRA_ARGS... ; output in $work/out, log in $work/err
  "$game" --headless --scene "$scene" --data-dir "$1" --save-writer "${@:2}" \
    >"$work/out" 2>"$work/err"
}
start_game() {  # like run_game, in the background; the game's own pid in $pid
  "$game" --headless --scene "$scene" --data-dir "$1" --save-writer >"$work/out" 2>"$work/err" &
  pid=$!
}
last_saved() {  # last_saved FILE -> "coins progress" of the last saved line, or "0 0"
  LC_ALL=C awk '/^save-writer: saved/ {split($3, c, "="); split($4, p, "="); lc = c[2]; lp = p[2]}
       END {print (lc == "" ? 0 : lc), (lp == "" ? 0 : lp)}' "$1"
}
check_store() {  # -> "<integrity> <coins> <progress> <aside>"; no file yet holds 0 and 0
  "$checker" check --dir "$1" | awk '{v[$1]=$2}
    END {if (v["integrity"] == "missing") v["coins"] = v["progress"] = 0
         print v["integrity"], v["coins"], v["progress"], v["aside"]}'
}
ms_now() { echo $(($(date +%s%N) / 1000000)); }

# How long the game takes to start and make its first save, to aim the kills around it.
probe="$work/probe"
t0=$(ms_now)
run_game "$probe" --frames 30 || { echo "crash-test-game: the game failed to run:" >&2; tail -5 "$work/err" >&2; exit 1; }
startup_ms=$(($(ms_now) - t0))
grep -aq '^save-writer: saved' "$work/out" || { echo "crash-test-game: the game saved nothing" >&2; exit 1; }
window_ms=$((startup_ms + 300))

data="$work/data"
lost=0 lossy=0 bad=0 reported_coins=0 reported_progress=0 kills_in_writes=0
started=$(ms_now)
for ((i = 1; i <= kills; i++)); do
  start_game "$data"
  sleep "$(awk -v ms=$((RANDOM * 32768 + RANDOM)) -v w="$window_ms" 'BEGIN {printf "%.3f", (ms % w) / 1000}')"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  if grep -aq '^save-writer: LOST' "$work/out"; then
    echo "kill $i: the game reported a saved value lost after a failed write" >&2
    bad=$((bad + 1))
  fi
  read -r c p <<<"$(last_saved "$work/out")"
  grep -aq '^save-writer: saved' "$work/out" && kills_in_writes=$((kills_in_writes + 1))
  [ "$c" -gt "$reported_coins" ] && reported_coins=$c
  [ "$p" -gt "$reported_progress" ] && reported_progress=$p

  read -r integrity coins progress aside <<<"$(check_store "$data" || true)"
  if [ "$integrity" != "ok" ] && [ "$integrity" != "missing" ]; then
    echo "kill $i: integrity check says: $integrity" >&2
    bad=$((bad + 1))
  fi
  if [ "${aside:-0}" -gt 0 ]; then
    echo "kill $i: the game moved its saved game aside as damaged" >&2
    bad=$((bad + 1))
    break
  fi
  # nothing reported saved yet (killed before the first save returned): nothing to check
  if [ "$reported_coins" -gt 0 ] && [ "${coins:--1}" -lt "$reported_coins" ]; then
    echo "kill $i: $reported_coins coins reported saved, the file holds ${coins:--1}" >&2
    lost=$((lost + reported_coins - ${coins:--1})); lossy=$((lossy + 1))
  fi
  if [ "$reported_progress" -gt 0 ] && [ "${progress:--1}" -lt "$reported_progress" ]; then
    echo "kill $i: progress $reported_progress reported saved, the file holds ${progress:--1}" >&2
    lost=$((lost + reported_progress - ${progress:--1})); lossy=$((lossy + 1))
  fi
done
elapsed=$(($(ms_now) - started))
echo "crash-test-game: $kills kills of the game ($kills_in_writes while saving) in $((elapsed / 1000)) s" \
     "(start-up ${startup_ms} ms); last reported saved: coins $reported_coins, progress $reported_progress;" \
     "values lost $lost (in $lossy checks), bad files or lost-after-failure reports $bad"

# --- full disk and read-only folder -------------------------------------------------------
other_ok=1
fail_other() { other_ok=0; echo "crash-test-game: $*" >&2; tail -n 3 "$work/err" >&2; }

# The game ran to its end (its last log line) after saving and then failing to save.
expect_full_run() {  # expect_full_run LABEL STATUS DATA_DIR
  local label=$1 status=$2 dir=$3
  read -r c p <<<"$(last_saved "$work/out")"
  local failures
  failures=$(grep -ac 'Could not save key' "$work/err" || true)
  read -r integrity coins progress aside <<<"$(check_store "$dir" || true)"
  if [ "$status" -ne 0 ] || ! grep -aq 'stopped after' "$work/err"; then
    fail_other "$label: the game did not run to its end (exit $status)"
  elif [ "$c" -eq 0 ] || [ "$failures" -eq 0 ] || ! grep -aq '^save-writer: save failed' "$work/out"; then
    fail_other "$label: expected saves and then logged failures (saved up to coins $c, $failures failures logged)"
  elif grep -aq '^save-writer: LOST' "$work/out"; then
    fail_other "$label: a failed save took a saved value with it"
  elif [ "$integrity" != "ok" ] || [ "${coins:--1}" -lt "$c" ] || [ "${progress:--1}" -lt "$p" ]; then
    fail_other "$label: saved coins $c progress $p, the file: integrity $integrity coins $coins progress $progress"
  else
    echo "crash-test-game: $label: saved up to coins $c, then $failures failed saves logged; the game ran on; nothing lost"
  fi
}

# A real full disk: a 160 KB tmpfs (the store's log and index files fill it within ~20 saves).
small="$work/small"
mkdir -p "$small"
if mount -t tmpfs -o size=160k,mode=0755 truckrace-crash "$small" 2>/dev/null; then
  mounted=$small
  set +e; run_game "$small/data" --seconds 10; status=$?; set -e
  expect_full_run "full disk (160 KB tmpfs)" "$status" "$small/data"
else
  echo "crash-test-game: full disk (tmpfs): skipped, this user may not mount; the injected failure follows"
fi

# The store's injected full-disk failure after 50 saves (works everywhere).
set +e; run_game "$work/injected" --seconds 10 --save-writer-full-after 50; status=$?; set -e
expect_full_run "full disk (injected after 50 saves)" "$status" "$work/injected"

# Read-only: a folder with a saved game that can no longer be written.
if [ -n "$mounted" ]; then
  umount "$mounted"; mounted=""
  mount -t tmpfs -o size=1m,mode=0755 truckrace-crash "$small"; mounted=$small
  ro_dir="$small/data"
else
  ro_dir="$work/ro"
fi
set +e; run_game "$ro_dir" --frames 40; status=$?; set -e
read -r saved_c saved_p <<<"$(last_saved "$work/out")"
read -r integrity before_c before_p aside <<<"$(check_store "$ro_dir" || true)"
ro_how=""
if [ -n "$mounted" ]; then
  mount -o remount,ro "$small" && ro_how="tmpfs remounted read-only"
elif [ "$(id -u)" -ne 0 ]; then
  chmod a-w "$ro_dir" "$ro_dir"/* && ro_how="folder and files without write permission"
fi
if [ -z "$ro_how" ]; then
  echo "crash-test-game: read-only folder: skipped (root without mount cannot make one)"
elif [ "$status" -ne 0 ] || [ "$saved_c" -eq 0 ]; then
  fail_other "read-only: the first run did not save (exit $status)"
else
  set +e; run_game "$ro_dir" --frames 200; status=$?; set -e
  read -r integrity after_c after_p aside <<<"$(check_store "$ro_dir" || true)"
  start_line=$(grep -a -m1 '^save-writer: start' "$work/out" || true)
  if [ "$status" -ne 0 ] || ! grep -aq 'stopped after' "$work/err"; then
    fail_other "read-only ($ro_how): the game did not run to its end (exit $status)"
  elif ! grep -aq 'cannot be written' "$work/err"; then
    fail_other "read-only ($ro_how): the game did not say its saved game cannot be written"
  elif [ "$start_line" != "save-writer: start coins=$before_c progress=$before_p writable=no" ]; then
    fail_other "read-only ($ro_how): the game read '$start_line', the file holds coins $before_c progress $before_p"
  elif [ "$before_c" -lt "$saved_c" ] || [ "$after_c" != "$before_c" ] || [ "$after_p" != "$before_p" ] ||
       grep -aq '^save-writer: saved' "$work/out"; then
    fail_other "read-only ($ro_how): saved $saved_c, file before $before_c/$before_p, after $after_c/$after_p"
  else
    echo "crash-test-game: read-only folder ($ro_how): the game ran on, said so, read coins $before_c" \
         "and progress $before_p, saved nothing and lost nothing"
  fi
fi

echo "BENCH game_crash_values_lost $lost values <= 0"
if [ "$lost" -ne 0 ] || [ "$bad" -ne 0 ] || [ "$other_ok" -ne 1 ]; then
  exit 1
fi
