#!/usr/bin/env bash
# The long fuzz run over the readers of outside text (content records,
# templates, scenes, scripts): libFuzzer from the corpus kept in
# tests/fuzz/corpus, inputs up to 64 KB so deeply nested files are reached.
# New finds stay in a scratch copy unless KEEP=1 merges them into the tree's
# corpus. Usage: tools/reliability/fuzz_long.sh [RUNS] [BUILDDIR]
#   (10000000, build/fuzz; build it with: cmake --preset fuzz && cmake --build --preset fuzz)
set -euo pipefail
runs="${1:-10000000}"
build="$(cd "${2:-build/fuzz}" && pwd)"
here="$(cd "$(dirname "$0")/../.." && pwd)"
fuzzer="$build/tests/fuzz/fuzz_content"
[ -x "$fuzzer" ] || { echo "no $fuzzer: build the fuzz preset first" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$here/tests/fuzz/corpus/." "$work/"
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
start=$(date +%s)
"$fuzzer" -seed="${SEED:-1}" -runs="$runs" -max_len=65536 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$work" 2> "$work/fuzz.log" || { tail -n 40 "$work/fuzz.log"; exit 1; }
seconds=$(( $(date +%s) - start ))
execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/fuzz.log" | grep -o '[0-9]*$')
added=$(grep -o 'stat::new_units_added: *[0-9]*' "$work/fuzz.log" | grep -o '[0-9]*$')
peak=$(grep -o 'stat::peak_rss_mb: *[0-9]*' "$work/fuzz.log" | grep -o '[0-9]*$')
if [ "${KEEP:-0}" = 1 ]; then
  "$fuzzer" -merge=1 "$here/tests/fuzz/corpus" "$work" 2>/dev/null
fi
echo "figure: fuzz executions = $execs in ${seconds}s on $(nproc) threads (goal 10000000, no finding)"
echo "figure: fuzz new corpus units = $added, peak memory = ${peak} MB"
