#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts the game.
# Every flag given here goes to the game: ./scripts/play.sh --headless --frames 600
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh play
cmake --preset release >/dev/null
cmake --build --preset release --target velkin-td -- -j"$(nproc)" >&2
exec ./build/release/src/velkin-td "$@"
