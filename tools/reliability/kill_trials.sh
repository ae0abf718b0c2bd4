#!/usr/bin/env bash
# Kills the player store with kill -9 in the middle of saving gems, perks
# and scores, again and again, and checks after each kill that the store
# opens cleanly and holds every write it had acknowledged.
# Usage: tools/reliability/kill_trials.sh [TRIALS] [BUILDDIR]   (100, build/release)
set -euo pipefail
trials="${1:-100}"
build="${2:-build/release}"
writer="$build/tools/store_writer"
[ -x "$writer" ] || { echo "no $writer: build the release preset first" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
lost=0 unopened=0 behind=0
for ((t = 1; t <= trials; t++)); do
  "$writer" write "$work/data" > "$work/out" 2>/dev/null &
  pid=$!
  # a kill somewhere from 20 ms to 400 ms in: inside a save most of the time
  sleep "0.$(printf '%03d' $((20 + RANDOM % 380)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # The last round acknowledged; a writer killed before its first one
  # acknowledged nothing new, so what the store held before stands.
  acked=$(grep -o '[0-9]*$' "$work/out" | tail -n 1 || true)
  acked="${acked:-$(cat "$work/last" 2>/dev/null || echo 0)}"
  if why=$("$writer" check "$work/data" "$acked"); then
    echo "${why##* }" > "$work/last"
  else
    case "$why" in
      backup:*) behind=$((behind + 1)) ;;
      *"did not open"*|*warned*) unopened=$((unopened + 1)) ;;
      *) lost=$((lost + 1)) ;;
    esac
    echo "trial $t: $why (writer said: $(tail -n 2 "$work/out" | tr "\n" " "))" >&2
  fi
done
echo "figure: kill -9 trials = $trials (rounds acknowledged by the last trial: $acked)"
echo "figure: trials that lost an acknowledged write = $lost (goal 0)"
echo "figure: trials after which the store did not open cleanly = $unopened (goal 0)"
echo "figure: trials after which the backup lacked an acknowledged write = $behind (goal 0)"
[ "$lost" -eq 0 ] && [ "$unopened" -eq 0 ] && [ "$behind" -eq 0 ]
