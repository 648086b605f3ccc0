#!/usr/bin/env bash
# The talven-expert binary as a user runs it: rate on a small recorded file,
# play with --json on any number of threads, and its answers to bad input.
set -euo pipefail
tool="$1"
dir=$(mktemp -d /tmp/talven-expert-XXXXXX)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# One hand: the six of hearts (card 24) belonged in box 2, for a straight flush.
cat > "$dir/hands.jsonl" <<'JSON'
{"date":"03-05-2026","cards":[305,307,308,309,106,113,210,206,411,404,212,213,101,110,402,412,407,202,406,103,208,410,104,306,310],"boxes":[1,3,4,5,6,7,8,9,10,11,12,13,14,16,17,18,19,20,21,22,23,24,25,15,2],"total":50,"replay":false,"hidden":false}
JSON
out=$("$tool" rate "$dir/hands.jsonl" --strength 5 --threads 2 2>"$dir/err")
grep -q "   24 6H       15       2      35.54     128.39     92.86  \*" <<<"$out" || fail "rate: card 24: $out"
grep -q "your total 50; the expert's on the same cards [0-9]*; expected points given up" <<<"$out" || fail "rate: totals: $out"
[ ! -s "$dir/err" ] || fail "rate wrote to standard error: $(cat "$dir/err")"

# play: the same means on one thread and on four.
means() { grep -o '"mean":[-0-9.]*' | tr '\n' ' '; }
one=$("$tool" play --deals 30 --seed 3 --strength 3 --threads 1 --json | means)
four=$("$tool" play --deals 30 --seed 3 --strength 3 --threads 4 --json | means)
[ "$(wc -w <<<"$one")" -eq 5 ] || fail "play: four players and the difference expected: $one"
[ "$one" = "$four" ] || fail "play: threads changed the results: $one / $four"
"$tool" play --deals 5 --seed 3 --strength 2 | grep -q "^expert minus greedy (simple rules), same deals: " ||
  fail "play: text report"

# Bad input: a clear message, a status, never a crash.
printf '{"date":"x"}\n' > "$dir/bad.jsonl"
set +e
"$tool" rate "$dir/bad.jsonl" >/dev/null 2>"$dir/err"; status=$?
set -e
[ "$status" -eq 1 ] || fail "bad file: status $status"
grep -qx "talven-expert: $dir/bad.jsonl:1: \"cards\" is missing" "$dir/err" || fail "bad file: $(cat "$dir/err")"
set +e
"$tool" play --deals 0 --seed 1 >/dev/null 2>"$dir/err"; status=$?
set -e
[ "$status" -eq 2 ] || fail "bad option: status $status"
grep -q "^talven-expert: --deals must be a whole number" "$dir/err" || fail "bad option: $(cat "$dir/err")"
"$tool" --help | grep -q "^usage: talven-expert play" || fail "--help"
echo "talven-expert: all checks passed"
