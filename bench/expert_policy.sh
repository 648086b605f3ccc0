#!/usr/bin/env bash
# The rollout policies on the 1000 deals of seed 20260305, six threads: the
# plain and the live policy without search, then the default search beside the
# live policy at three budgets and the full search, each with its processor
# time and its paired difference from the default on the same deals
# (--only 0,6,7 for both policies at most 2000 a box).
set -euo pipefail
cd "$(dirname "$0")/.."
policy=build/release/bench/expert_policy
[ -x "$policy" ] || { echo "expert_policy: not built (make build)"; exit 0; }
"$policy" "$@"
