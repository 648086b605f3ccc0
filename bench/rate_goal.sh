#!/usr/bin/env bash
# The rating of the expert's own play: 100 deals played by the expert and
# recorded, then rated at the default strength on other draws. What it calls
# mistakes there is its own noise, or the play's real slips; the figures are
# the mistakes, the hands with one, and the points given up a hand.
#   bench/rate_goal.sh [build/release/talven-expert] [deals] [seed]
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(realpath "${1:-build/release/talven-expert}")
deals=${2:-100}
seed=${3:-20260305}
[ -x "$tool" ] || { echo "rate_goal: $tool not built (make build)"; exit 0; }
work=$(mktemp -d /tmp/talven-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$tool" play --deals "$deals" --seed "$seed" --record "$work/expert.jsonl" >/dev/null
start=$(date +%s.%N)
"$tool" rate "$work/expert.jsonl" --json >"$work/rated.json"
end=$(date +%s.%N)
sums=$(grep -o '"sums":{[^}]*}' "$work/rated.json")
field() { sed -n "s/.*\"$1\":\([-0-9.e]*\).*/\1/p" <<<"$sums"; }
awk -v d="$deals" -v s="$seed" -v m="$(field mistakes)" -v h="$(field hands_with_mistakes)" \
  -v g="$(field given_up)" -v t0="$start" -v t1="$end" 'BEGIN {
    printf "the expert'\''s own %d hands of seed %s, rated: %d mistake(s) in %d hand(s), %.3f points given up a hand,\n",
      d, s, m, h, g / d
    printf "%.0f%% of the hands without a mistake; the rating took %.1f s\n", 100 * (d - h) / d, t1 - t0
  }'
