#!/usr/bin/env bash
# The long fuzz run over the readers of outside text (content records,
# templates, scenes, scripts): libFuzzer from the corpus kept in
# tests/fuzz/corpus, inputs up to 64 KB so deeply nested files are reached.
# New finds stay in a scratch copy unless KEEP=1 merges them into the tree's
# corpus (only the finds that reach something the tree's corpus does not).
# Usage: tools/reliability/fuzz_long.sh [RUNS] [BUILDDIR]
#   (10000000, build/fuzz; build it with: cmake --preset fuzz && cmake --build --preset fuzz)
#   WORKERS=N (default 1) fuzzes in N processes with their own seeds over
#   one corpus folder; RUNS counts the executions of all of them together.
set -euo pipefail
runs="${1:-10000000}"
build="$(cd "${2:-build/fuzz}" && pwd)"
here="$(cd "$(dirname "$0")/../.." && pwd)"
workers="${WORKERS:-1}"
fuzzer="$build/tests/fuzz/fuzz_content"
[ -x "$fuzzer" ] || { echo "no $fuzzer: build the fuzz preset first" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp -r "$here/tests/fuzz/corpus/." "$work/corpus/"
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
flags=(-runs=$(( (runs + workers - 1) / workers )) -max_len=65536 -timeout=20 -rss_limit_mb=2048
  -print_final_stats=1 -artifact_prefix="$artifacts/")
start=$(date +%s)
# Each worker has its own seed and log; all of them fuzz one corpus folder
# and take up each other's finds as they come.
pids=()
for ((w = 0; w < workers; ++w)); do
  "$fuzzer" -seed=$(( ${SEED:-1} + w )) "${flags[@]}" "$work/corpus" 2> "$work/fuzz-$w.log" &
  pids+=($!)
done
# A finding in one worker stops them all.
code=0
for ((left = workers; left > 0; --left)); do
  wait -n || { code=$?; kill "${pids[@]}" 2>/dev/null || true; }
done
seconds=$(( $(date +%s) - start ))
if [ "$code" -ne 0 ] || grep -q 'ERROR: \(Address\|Leak\)Sanitizer\|runtime error:\|==ERROR: libFuzzer\|deadly signal' "$work"/fuzz-*.log; then
  grep -h -B 2 -A 40 'ERROR\|runtime error:\|deadly signal' "$work"/fuzz-*.log | head -n 80
  echo "figure: fuzz run ended with exit code $code and a finding in ${seconds}s (artifacts in $artifacts)"
  exit 1
fi
sum() { cat "$work"/fuzz-*.log | grep -o "stat::$1: *[0-9]*" | grep -o '[0-9]*$' | awk '{s += $1} END {print s + 0}'; }
execs=$(sum number_of_executed_units)
added=$(sum new_units_added)
peak=$(cat "$work"/fuzz-*.log | grep -o 'stat::peak_rss_mb: *[0-9]*' | grep -o '[0-9]*$' | sort -n | tail -n 1)
if [ "${KEEP:-0}" = 1 ]; then
  "$fuzzer" -merge=1 -max_len=65536 -timeout=20 -rss_limit_mb=2048 "$here/tests/fuzz/corpus" "$work/corpus" \
    2> "$work/merge.log" || { tail -n 20 "$work/merge.log"; exit 1; }
  echo "corpus: $(find "$here/tests/fuzz/corpus" -type f | wc -l) files, $(du -sh "$here/tests/fuzz/corpus" | cut -f1)"
fi
echo "figure: fuzz executions = $execs in ${seconds}s with $workers worker(s) on $(nproc) threads (goal 10000000, no finding)"
echo "figure: fuzz new corpus units = $added, peak memory = $peak MB (the largest worker)"
