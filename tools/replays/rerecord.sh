#!/usr/bin/env bash
# Records the committed games again, one per map, from their scripts of
# player input: run it when a change to the rules or the content changes
# how the games play out (the replay tests say so), look at what changed
# in the closing lines it prints, and commit the new recordings with the
# change.
#
#   tools/replays/rerecord.sh [VELKIN_TD]     (default: build/release/src/velkin-td)
set -euo pipefail
cd "$(dirname "$0")/../.."
exe="${1:-build/release/src/velkin-td}"
if [ ! -x "$exe" ]; then
  echo "rerecord: no game at $exe (build it first: cmake --preset release && cmake --build --preset release)" >&2
  exit 2
fi
dir=tests/fixtures/replay
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# map file name | the map's caption | frames | seed
while IFS='|' read -r name caption frames seed; do
  [ -z "$name" ] && continue
  out="$dir/$name.rec"
  rm -rf "$scratch/data"
  if ! "$exe" --headless --data-dir "$scratch/data" --scene "$caption" --seed "$seed" --frames "$frames" \
    --script "$dir/$name.script" --record "$out" >"$scratch/out" 2>"$scratch/err"; then
    echo "rerecord: recording $out failed:" >&2
    tail -n 5 "$scratch/err" >&2
    exit 1
  fi
  line="$(tail -n 1 "$scratch/out")"
  waves="$(printf '%s' "$line" | sed -n 's/.*"wavesCleared":\([0-9]*\).*/\1/p')"
  life="$(printf '%s' "$line" | sed -n 's/.*"life":\([0-9]*\).*/\1/p')"
  echo "$out: $caption, $frames frames, seed $seed: $waves waves cleared, life $life"
done <<'MAPS'
military_base|Military Base|3300|3
military_base_sand|Military Base Sand|4000|3
sunny|Sunny|4000|3
MAPS
