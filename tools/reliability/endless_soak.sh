#!/usr/bin/env bash
# Endless play under the address and undefined-behaviour sanitizers: the
# endless map runs headless on fast forward with life regenerating (no
# defence is built, so every creep walks the whole way), memory is sampled
# every two seconds against the waves cleared so far, and the run must end
# with no sanitizer report and with memory flat once the crowd has reached
# its size (after wave 50).
# Usage: tools/reliability/endless_soak.sh [WAVES] [BUILDDIR] [SCENE]
#   (1000, build/asan, Velkin_Demo_Maze_Terrain_Endless). FRAMES_PER_WAVE
#   (default 1800) sets the run's length in frames per wave wanted (the
#   later waves take longer: 1,500 a wave made 936 of 1,000). ASAN_EXTRA
#   adds sanitizer options (quarantine_size_mb=0 shows the memory without
#   the freed blocks the address sanitizer holds back, up to 256 MB).
#   WINDOW=1 runs the windowed game offscreen instead (a build with the GL
#   back end), the drivers kept loaded and the system's own leaks named as
#   window_sanitizer.sh does.
set -euo pipefail
waves="${1:-1000}"
build="${2:-build/asan}"
scene="${3:-Velkin_Demo_Maze_Terrain_Endless}"
here="$(cd "$(dirname "$0")" && pwd)"
exe="$build/src/velkin-td"
[ -x "$exe" ] || { echo "no $exe: build the asan preset first" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
frames=$((waves * ${FRAMES_PER_WAVE:-1800}))
cat > "$work/soak.txt" <<SCRIPT
at 0 life-regen 100000 1000000
at 0 fast-forward on
SCRIPT
mode=--headless preload=""
export ASAN_OPTIONS="detect_leaks=1:exitcode=23${ASAN_EXTRA:+:$ASAN_EXTRA}" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
if [ "${WINDOW:-0}" = 1 ]; then
  mode=""
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
  "${CC:-cc}" -shared -fPIC -O2 -o "$work/keep_libraries_loaded.so" "$here/keep_libraries_loaded.c"
  preload="$work/keep_libraries_loaded.so"
fi
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
start=$(date +%s)
LD_PRELOAD="$preload" "$exe" $mode --data-dir "$work/data" --seed 1 --scene "$scene" --script "$work/soak.txt" --frames "$frames" \
  > "$work/report.json" 2> "$work/err.log" &
pid=$!
: > "$work/rss"
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  cleared=$(grep -c 'is cleared' "$work/err.log" || true)
  [ -n "$rss" ] && echo "$cleared $rss" >> "$work/rss"
  sleep 2
done
code=0
wait "$pid" || code=$?
seconds=$(( $(date +%s) - start ))
if grep -q 'ERROR: \(Address\|Leak\)Sanitizer\|runtime error:' "$work/err.log" || [ "$code" -ne 0 ]; then
  grep -A 30 'ERROR: \|runtime error:' "$work/err.log" | head -n 60
  echo "figure: endless soak ended with exit code $code and a sanitizer report (goal none)"
  exit 1
fi
cleared=$(grep -o '"wavesCleared":[0-9]*' "$work/report.json" | grep -o '[0-9]*$' || echo 0)
before=$(awk '$1 >= 40 && $1 < 50 {if ($2 > m) m = $2} END {print m + 0}' "$work/rss")
after=$(awk '$1 >= 50 {if ($2 > m) m = $2} END {print m + 0}' "$work/rss")
echo "figure: endless soak waves cleared = $cleared in ${seconds}s, no sanitizer report (goal $waves)"
if [ "$before" -gt 0 ] && [ "$after" -gt 0 ]; then
  echo "figure: endless soak peak memory after wave 50 / waves 40-50 = $(awk -v a="$after" -v b="$before" 'BEGIN {printf "%.2f", a / b}') ($after KB / $before KB, goal about 1)"
fi
# The highest resident memory seen up to a wave: at wave 50, halfway and at the end.
peak_by() { awk -v w="$1" '$1 <= w {if ($2 > m) m = $2} END {print m + 0}' "$work/rss"; }
echo "figure: endless soak peak memory by wave 50 / $((waves / 2)) / $waves = $(peak_by 50) / $(peak_by $((waves / 2))) / $(peak_by "$waves") KB"
if [ "$cleared" -lt "$waves" ]; then
  echo "figure: the soak ended after $cleared waves, short of $waves: give it more frames (FRAMES_PER_WAVE)"
  exit 1
fi
