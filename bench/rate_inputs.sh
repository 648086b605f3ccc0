#!/usr/bin/env bash
# talven-expert rate on inputs without a bound: its peak memory (maximum
# resident size) and time on /dev/zero, a FIFO that a writer floods with one
# endless line, a 1 GiB file that is one line of zero bytes, and files of a
# thousand and of a million lines (a hand every thousandth line, the rest
# blank or not hands). Each run has a time limit; none is a test.
#   bench/rate_inputs.sh [build/release/talven-expert]
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(realpath "${1:-build/release/talven-expert}")
[ -x "$tool" ] || { echo "rate_inputs: $tool not built (make build)"; exit 0; }
[ -x /usr/bin/time ] || { echo "rate_inputs: /usr/bin/time missing (Debian: time)"; exit 0; }
work=$(mktemp -d /tmp/talven-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
hand='{"date":"03-05-2026","cards":[305,307,308,309,106,113,210,206,411,404,212,213,101,110,402,412,407,202,406,103,208,410,104,306,310],"boxes":[1,3,4,5,6,7,8,9,10,11,12,13,14,16,17,18,19,20,21,22,23,24,25,15,2],"total":50,"replay":false,"hidden":false}'

# A file of lines: a hand on every thousandth, blank and broken lines between.
lines() {
  awk -v n="$1" -v hand="$hand" 'BEGIN {
    for (i = 1; i <= n; ++i) print (i % 1000 == 1 ? hand : i % 2 ? "" : "{\"date\":\"x\"}")
  }' >"$2"
}
lines 1000 "$work/thousand.jsonl"
lines 1000000 "$work/million.jsonl"
truncate -s 1G "$work/zeros"
mkfifo "$work/fifo"

# The run's peak memory in KiB, its seconds, its status and its first word.
measure() {
  local name=$1
  shift
  local status=0
  /usr/bin/time -f "%M %e" -o "$work/time" timeout 300 "$tool" rate "$@" --strength 1 --plays 1 --threads 2 \
    >/dev/null 2>"$work/err" || status=$?
  read -r kib seconds < <(tail -1 "$work/time") || true
  printf "%-40s %6s KiB %6s s  status %s\n    %s\n" "$name" "${kib:-?}" "${seconds:-?}" "$status" \
    "$(head -1 "$work/err" | sed "s|$work/||" | cut -c1-110)"
}

echo "talven-expert rate: peak resident memory and time (--strength 1 --plays 1 --threads 2)"
measure "/dev/zero" /dev/zero
# The writer is in before rate opens the FIFO: a read end held here lets its
# open through, and only rate reads.
head -c 1G /dev/zero >"$work/fifo" &
writer=$!
exec 3<"$work/fifo"
measure "a FIFO flooded with 1 GiB of zero bytes" "$work/fifo"
wait "$writer" || true
exec 3<&-
measure "a FIFO without a writer" "$work/fifo"
measure "a 1 GiB file of zero bytes (one line)" "$work/zeros"
measure "1,000 lines (1 hand)" "$work/thousand.jsonl"
measure "1,000,000 lines (1,000 hands)" "$work/million.jsonl"
