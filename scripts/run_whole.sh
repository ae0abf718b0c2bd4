#!/usr/bin/env bash
# Runs every test binary of a build whole, one process per binary, JOBS at a
# time: each test must pass after whatever the tests before it in the same
# process did, not only alone under ctest (tests/support/stand_alone.h).
# Usage: scripts/run_whole.sh BUILD_DIR [gtest filter of tests to leave out]
set -euo pipefail
build="$1"
skip="${2:-}"
jobs="${JOBS:-$(nproc)}"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
export logs skip
# Inside the build's test folder, as ctest runs them: the drawing tests
# leave their pictures there.
cd "$build/tests"
find . -maxdepth 1 -name 'test_*' -type f -perm -u+x -printf '%f\n' | sort | xargs -P "$jobs" -I{} bash -c '
  name="{}"; bin="./$name"
  if "$bin" ${skip:+--gtest_filter=-$skip} >"$logs/$name.log" 2>&1; then
    echo "$name: $(tail -1 "$logs/$name.log")"
  else
    echo "$name: FAILED run whole"; grep -E "^\[  FAILED  \]|Failure|Segmentation|ERROR" "$logs/$name.log" | head -20
    tail -5 "$logs/$name.log"; exit 255
  fi'
