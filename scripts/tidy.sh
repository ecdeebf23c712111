#!/usr/bin/env bash
# The clang-tidy pass of CI: configures the tidy preset (clang, the checks of .clang-tidy, every
# finding an error) for its compile database, then runs clang-tidy over the game, engine, app and
# tool sources in parallel without building them. Fails on any finding, listing each as
# "file:line: check: message". Run it locally with ./scripts/tidy.sh; to tidy only some files,
# give path patterns (regular expressions): ./scripts/tidy.sh race/race_ui frontend/
# (To tidy while compiling instead: cmake --preset tidy && cmake --build --preset tidy.)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TRUCKRACE_TIDY_JOBS:-$(nproc)}
cmake --preset tidy >/dev/null
log=build/tidy/tidy.log
files=("$PWD/(app|audio|engine|frontend|monetisation|platform|race|state|tools|vehicles)/")
[ $# -gt 0 ] && files=("$@")
start=$(date +%s)
if ! run-clang-tidy -quiet -j "$jobs" -p build/tidy "${files[@]}" >"$log" 2>&1; then
  # clang-tidy's lines read "/abs/file.cpp:12:3: error: message [check-name,-warnings-as-errors]"
  # (coloured by run-clang-tidy: the colour codes go first)
  findings=$(sed -E 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/[^:]+:[0-9]+:[0-9]+: (error|warning): ' |
    sort -u | sed -E "s|^$PWD/||; s|^([^:]+:[0-9]+):[0-9]+: (error\|warning): (.*) \[([^],]+)[^]]*\]$|\1: \4: \3|" ||
    true)
  if [ -n "$findings" ]; then
    echo "tidy: $(echo "$findings" | wc -l) finding(s) (file:line: check: message):" >&2
    echo "$findings" >&2
  else
    # clang-tidy itself failed (a file that does not parse, a missing tool): show its output
    tail -n 40 "$log" >&2
  fi
  echo "tidy: failed; full output in $log. Rerun locally with ./scripts/tidy.sh, or only the" \
       "files named with './scripts/tidy.sh <file>...'. Fix the finding or, where a check is" \
       "wrong here, add a NOLINT(<check>) that says why." >&2
  exit 1
fi
echo "tidy: clean ($(($(date +%s) - start)) s)"
