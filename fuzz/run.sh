#!/usr/bin/env bash
# Builds the fuzz targets (the `fuzz` preset: clang, libFuzzer, ASan and UBSan) and runs each for
# a while, failing on the first crash, leak, timeout or out-of-memory input.
#
#   fuzz/run.sh [--time SECONDS | --runs N] [--fork JOBS] [--build-dir DIR] [TARGET...]
#
# TARGET is a name like fuzz_store_values (default: every target). --time (default 20) is per
# target; --runs stops after N executions instead. --fork runs JOBS processes per target (long
# runs). New inputs go to DIR/corpus/<name>, crashes to DIR/artifacts/<name>/; a crash found
# becomes a regression input in fuzz/regressions/<name>/ (replayed by the test suite).
set -euo pipefail
cd "$(dirname "$0")/.."

time_s=20
runs=""
fork=""
build=build/fuzz
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) time_s=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --fork) fork=$2; shift 2 ;;
    --build-dir) build=$2; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    -*) echo "fuzz/run.sh: unknown option '$1'" >&2; exit 64 ;;
    *) targets+=("$1"); shift ;;
  esac
done

if [ "$build" = build/fuzz ]; then
  cmake --preset fuzz >/dev/null
else
  [ -f "$build/CMakeCache.txt" ] || { echo "fuzz/run.sh: $build is not configured" >&2; exit 64; }
fi
cmake --build "$build" --target fuzzers -j "$(nproc)"

if [ ${#targets[@]} -eq 0 ]; then
  for exe in $(find "$build/fuzz" -maxdepth 1 -type f -executable -name 'fuzz_*' | sort); do
    targets+=("$(basename "$exe")")
  done
fi

status=0
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  exe=$build/fuzz/$target
  [ -x "$exe" ] || { echo "fuzz/run.sh: no target $target in $build/fuzz" >&2; status=1; continue; }
  corpus=$build/corpus/$name
  artifacts=$build/artifacts/$name
  mkdir -p "$corpus" "$artifacts"
  seeds=(fuzz/corpus/"$name")
  [ -d fuzz/regressions/"$name" ] && seeds+=(fuzz/regressions/"$name")
  args=(-timeout=20 -rss_limit_mb=2048 -print_final_stats=1 "-artifact_prefix=$artifacts/")
  if [ -n "$runs" ]; then args+=("-runs=$runs"); else args+=("-max_total_time=$time_s"); fi
  [ -n "$fork" ] && args+=("-fork=$fork")
  log=$build/$name.log
  started=$(date +%s)
  set +e
  "$exe" "${args[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1
  rc=$?
  set -e
  # Executions: the final stats of a single process, or the last progress line of a fork run.
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  [ -n "$execs" ] || execs=$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')
  elapsed=$(($(date +%s) - started))
  if [ "$rc" -ne 0 ]; then
    status=1
    echo "$target: FAILED after ${execs:-?} executions in ${elapsed} s (exit $rc); log: $log"
    grep -E 'ERROR|SUMMARY|Test unit written|store .*fuzz:|readWav|readOgg|loadPng' "$log" | head -n 8
    echo "  reproduce: $exe <input>; keep the input in fuzz/regressions/$name/ once fixed"
  else
    echo "$target: ${execs:-?} executions in ${elapsed} s, no crash"
  fi
done
exit $status
