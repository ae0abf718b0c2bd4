#!/usr/bin/env bash
# Installs what playing needs (only what is missing), builds the game alone
# (no tests, no benchmarks) and starts it.
# Every flag given here goes to the game: ./scripts/play.sh --headless --frames 600
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh play
jobs="${JOBS:-$(nproc)}"  # JOBS=4 keeps the build polite on a shared machine
cmake --preset play >/dev/null
cmake --build --preset play -- -j"$jobs" >&2
exec ./build/play/src/velkin-td "$@"
