#!/usr/bin/env bash
# Installs the developer's packages, builds the release and sanitizer
# configurations and the fuzz targets, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh test
jobs="${JOBS:-$(nproc)}"  # JOBS=4 keeps several builds on one machine polite
export CTEST_OUTPUT_ON_FAILURE=1
# Rendering tests need no X server: SDL draws into an offscreen EGL surface.
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy

echo "== includes: one direction between the game's folders"
python3 tools/check_includes.py

echo "== release build"
cmake --preset release >/dev/null
cmake --build --preset release -- -j"$jobs"
(cd build/release && ctest -j"$jobs" --timeout 300)
# And each binary whole, its tests one after another in one process (about
# 45 s of CPU); the hundred-wave run, which shares nothing, stays with ctest,
# and so do the recorded games, each a run of the executable of its own.
JOBS="$jobs" ./scripts/run_whole.sh build/release \
  'EndlessRun.*:RecordAndReplay.*:EveryMap/CommittedRecording.*:ReportPage.*:ReplayWindow.*'

echo "== sanitizer build (address + undefined)"
# Mesa and EGL leak a little of their own at exit: drawing tests run in the
# release build only, so the sanitizer build leaves the windowed back end out.
cmake --preset asan -DVELKIN_GL=OFF >/dev/null
cmake --build --preset asan -- -j"$jobs"
# The hundred-wave endless run plays some 260,000 frames: the release build
# checks it; under the sanitizers it takes minutes on a small machine, and
# tools/reliability/endless_soak.sh plays endless waves under them instead.
# The ten-wave recorded game and the committed recordings of the maps are
# the release build's too: under the sanitizers the shorter recorded games
# check recording and replaying.
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -j"$jobs" --timeout 300 -LE render \
    -E 'EndlessRun\.AHundredGrowingWaves|RecordAndReplay\.TenWaves|CommittedRecording')

if [ -f tests/fuzz/CMakeLists.txt ]; then
  echo "== fuzz targets (clang, libFuzzer)"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -- -j"$jobs"
  ./tests/fuzz/run.sh build/fuzz
fi
