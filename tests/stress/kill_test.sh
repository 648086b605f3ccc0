#!/usr/bin/env bash
# The kill test: SIGKILL at random moments of runs of the real game that make
# the all-time table (answering the question, saving after the initials, the
# save at the end, or in the middle of a hand), TRIES of them (200 by default)
# on PARALLEL terminals (8), with no old file or an old one of each kind: the
# table alone (saved by a rename), with bytes past it or with a second name
# (saved in place). After each, TALVEN.HGH must be the old table or the new
# one, with the bytes past it and its second name as they were (or no file,
# when there was none). Prints the outcomes by phase and kind; the status is 1
# if any try left a bad file.
# The tries' random choices follow from one seed, printed first; KILL_SEED=N
# replays a run, and kill_try.sh NUMBER FOLDER SEED one try of it.
# Usage: kill_test.sh path/to/talven [TRIES] [PARALLEL]
set -euo pipefail
export TALVEN
TALVEN=$(realpath "${1:?usage: kill_test.sh path/to/talven [tries] [parallel]}")
tries=${2:-200}
parallel=${3:-8}
seed=${KILL_SEED:-$((RANDOM * 32768 + RANDOM))}
echo "kill test: seed $seed (KILL_SEED=$seed replays it)"
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
status=0
seq 1 "$tries" | xargs -P "$parallel" -I{} bash "$(dirname "$0")/kill_try.sh" {} "$results" "$seed" || status=1
done=$(ls "$results" | grep -cv '\.bad$' || true)
((done == tries)) || { echo "only $done of $tries tries reported" >&2; status=1; }
echo "kill test: $tries tries"
echo "phase     old file  moment of the kill        file afterwards   tries  temporary files left"
cat "$results"/[0-9]* | awk '{
    moment = $3 ~ /seen/ ? ($3 ~ /unseen/ ? "after the key (no save)" : "in a save") : "0-40 ms after the key"
    if ($1 == "hand") moment = "during the hand"
    key = sprintf("%-9s %-9s %-25s %-16s", $1, $2, moment, $4); n[key]++; t[key] += $5 }
  END { for (k in n) printf "%s %6d  %d\n", k, n[k], t[k] }' | sort
grep -q INVALID "$results"/[0-9]* && status=1
exit $status
