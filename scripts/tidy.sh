#!/usr/bin/env bash
# The clang-tidy pass of CI: configures the tidy preset (clang, the checks of .clang-tidy, every
# finding an error) for its compile database, then runs clang-tidy over the game, engine, app and
# tool sources in parallel without building them. Fails on any finding. (To tidy while
# compiling instead: cmake --preset tidy && cmake --build --preset tidy.)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TRUCKRACE_TIDY_JOBS:-$(nproc)}
cmake --preset tidy >/dev/null
start=$(date +%s)
if ! run-clang-tidy -quiet -j "$jobs" -p build/tidy \
    "$PWD/(app|audio|engine|frontend|monetisation|platform|race|state|tools|vehicles)/" \
    >build/tidy/tidy.log 2>&1; then
  grep -E "(error|warning): " build/tidy/tidy.log | sort -u >&2 || true
  echo "tidy: findings above (full output in build/tidy/tidy.log); fix them or, for a check that is wrong here, say why in a NOLINT" >&2
  exit 1
fi
echo "tidy: clean ($(grep -c '"file"' build/tidy/compile_commands.json) files, $(($(date +%s) - start)) s)"
