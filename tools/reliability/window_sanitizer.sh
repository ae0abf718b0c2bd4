#!/usr/bin/env bash
# The windowed game under the address and undefined-behaviour sanitizers:
# "Military Base" drawn offscreen through the real window, GL and sound
# back ends, played by window_play.script (two towers built from the bar,
# the tower panel and an upgrade, the pause menu and its options, three
# waves), and the run must end with no sanitizer report. The system's own
# leaks are named in lsan.supp; the libraries the drivers unload at exit are
# kept loaded (keep_libraries_loaded.c) so the leak check can see and name
# what they hold. A leak of the game's own fails the run.
# Usage: tools/reliability/window_sanitizer.sh [BUILDDIR] [FRAMES]
#   (build/asan, 2400). Build it with the windowed back end:
#   cmake --preset asan -DVELKIN_GL=ON && cmake --build --preset asan --target velkin-td
set -euo pipefail
build="${1:-build/asan}"
frames="${2:-2400}"
here="$(cd "$(dirname "$0")" && pwd)"
exe="$build/src/velkin-td"
[ -x "$exe" ] || { echo "no $exe: build the asan preset with -DVELKIN_GL=ON first" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"${CC:-cc}" -shared -fPIC -O2 -o "$work/keep_libraries_loaded.so" "$here/keep_libraries_loaded.c"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:exitcode=23:verify_asan_link_order=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=1"
start=$(date +%s)
code=0
LD_PRELOAD="$work/keep_libraries_loaded.so" "$exe" --data-dir "$work/data" --seed 3 --scene "Military Base" \
  --script "$here/window_play.script" --frames "$frames" --screenshot "$work/last.png" \
  > "$work/report.json" 2> "$work/err.log" || code=$?
seconds=$(( $(date +%s) - start ))
json=$(tail -n 1 "$work/report.json")
field() { grep -o "\"$1\":[^,}]*" <<< "$json" | head -n 1 | cut -d: -f2; }
if grep -q 'ERROR: \(Address\|Leak\)Sanitizer\|runtime error:' "$work/err.log" || [ "$code" -ne 0 ]; then
  grep -A 30 'ERROR: \|runtime error:' "$work/err.log" | head -n 80
  echo "figure: windowed sanitizer run ended with exit code $code and a sanitizer report in ${seconds}s (goal none)"
  exit 1
fi
suppressed=$(awk '/Suppressions used:/ {on = 1; next} on && /^ *[0-9]+ +[0-9]+ / {n += $1; b += $2} END {print n + 0, b + 0}' "$work/err.log")
echo "figure: windowed sanitizer run of $frames frames in ${seconds}s: no report; towers built $(field towersBuilt), waves cleared $(field wavesCleared), life $(field life)"
echo "figure: leaks suppressed as the system's = ${suppressed% *} allocations, ${suppressed#* } bytes"
[ "$(field towersBuilt)" -ge 2 ] && [ "$(field wavesCleared)" -ge 1 ] || { echo "the script did not play (nothing built or cleared)"; exit 1; }
