#!/usr/bin/env bash
# The expert's table: strength, speed, the best arrangement found with all cards
# known and an upper bound, on 200 deals,
# then the default search against the full one at 1000 a box on 1000 deals.
set -euo pipefail
cd "$(dirname "$0")/.."
table=build/release/bench/expert_table
[ -x "$table" ] || { echo "expert_table: not built (make build)"; exit 0; }
"$table" "$@"
