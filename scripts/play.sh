#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game. With no display
# the game says so and runs headless, printing what happens. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release -DTRUCKRACE_TESTS=OFF -DTRUCKRACE_BENCH=OFF >/dev/null
cmake --build --preset release --target truckrace
exec ./build/release/truckrace "$@"
