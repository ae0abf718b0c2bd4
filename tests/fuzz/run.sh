#!/usr/bin/env bash
# Runs the content loader's fuzz target deterministically: a fixed seed and
# a fixed number of runs on a temporary copy of the corpus (so the checked-in
# corpus never changes), crash artifacts into the build folder.
# Usage: tests/fuzz/run.sh <builddir> [runs]
set -euo pipefail
build="$(cd "${1:?usage: run.sh <builddir> [runs]}" && pwd)"
runs="${2:-${FUZZ_RUNS:-250000}}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$here/corpus/." "$work/"
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
echo "fuzz_content: $runs runs, seed 1"
"$build/tests/fuzz/fuzz_content" -seed=1 -runs="$runs" -max_len=4096 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$work"

# The reader of recorded games, on its own corpus: fewer runs, each input
# is one JSON file.
if [ -x "$build/tests/fuzz/fuzz_recording" ]; then
  rec_runs=$(( runs / 8 ))
  rec_work="$work/recordings"
  mkdir -p "$rec_work"
  cp -r "$here/recording_corpus/." "$rec_work/"
  echo "fuzz_recording: $rec_runs runs, seed 1"
  "$build/tests/fuzz/fuzz_recording" -seed=1 -runs="$rec_runs" -max_len=4096 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$rec_work"
fi
