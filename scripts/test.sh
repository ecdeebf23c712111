#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite under the release preset,
# runs clang-tidy over the sources (scripts/tidy.sh; TRUCKRACE_SKIP_TIDY=1 skips it),
# then the suite again under the sanitizer preset (set TRUCKRACE_SKIP_SANITIZERS=1 to skip that pass),
# then runs every fuzz target for a short while (TRUCKRACE_FUZZ_SECONDS each, default 20;
# TRUCKRACE_SKIP_FUZZ=1 skips it). Any failure stops the run with a non-zero exit.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)

# Tests that open a GL context: Mesa's software driver keeps allocations it never frees and
# unloads itself before the leak check can name them, so under the sanitizers these tests run
# with the leak check off (address and undefined-behaviour checks stay on).
GL_TESTS='GlSceneTest|GlEffectsTest|WindowEventsTest|UiWindowTest|Screenshot'

run_preset() {
  local preset=$1
  echo "=== tests: $preset ==="
  # tests on even if ./scripts/play.sh configured this build folder without them
  cmake --preset "$preset" -DTRUCKRACE_TESTS=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  if [ "$preset" = "asan-ubsan" ]; then
    ctest --preset "$preset" -j "$jobs" -E "$GL_TESTS"
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir "build/$preset" --output-on-failure -j "$jobs" -R "$GL_TESTS"
  else
    ctest --preset "$preset" -j "$jobs"
  fi
}

run_preset release
if [ "${TRUCKRACE_SKIP_TIDY:-0}" != "1" ]; then
  echo "=== clang-tidy ==="
  ./scripts/tidy.sh
fi
if [ "${TRUCKRACE_SKIP_SANITIZERS:-0}" != "1" ]; then
  run_preset asan-ubsan
fi
if [ "${TRUCKRACE_SKIP_FUZZ:-0}" != "1" ]; then
  echo "=== fuzz: ${TRUCKRACE_FUZZ_SECONDS:-20} s per target ==="
  ./fuzz/run.sh --time "${TRUCKRACE_FUZZ_SECONDS:-20}"
fi
