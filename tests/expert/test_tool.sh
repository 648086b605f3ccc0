#!/usr/bin/env bash
# The talven-expert binary as a user runs it: rate on a small recorded file in
# a UTF-8 locale and in plain ASCII, play with --json on any number of threads,
# --version, and its answers to bad input.
set -euo pipefail
# has PATTERN: standard input holds a line that matches. It reads all of its
# input (grep -q stops at the first match, and the program writing to it then
# fails on the closed pipe, which pipefail counts).
has() { grep "$@" >/dev/null; }
tool="$1"
dir=$(mktemp -d /tmp/talven-expert-XXXXXX)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# One hand: the six of hearts (card 24) belonged in box 2, for a straight flush.
# A second line is cut short.
cat > "$dir/hands.jsonl" <<'JSON'
{"date":"03-05-2026","cards":[305,307,308,309,106,113,210,206,411,404,212,213,101,110,402,412,407,202,406,103,208,410,104,306,310],"boxes":[1,3,4,5,6,7,8,9,10,11,12,13,14,16,17,18,19,20,21,22,23,24,25,15,2],"total":50,"replay":false,"hidden":false}
{"date":"03-05-2026","cards":[305,307,308
JSON
utf8=$(locale -a 2>/dev/null | grep -i -m1 -E '^(C|en_US)\.utf-?8$' || true)
if [ -n "$utf8" ]; then
  out=$(LC_ALL=$utf8 "$tool" rate "$dir/hands.jsonl" --strength=5 --threads 2 2>"$dir/err")
  grep -q "^ 24  6♥          15     35.54             2    128.39     92.86   0.00  mistake$" <<<"$out" ||
    fail "rate in UTF-8: card 24: $out"
fi
out=$(LC_ALL=C "$tool" rate "$dir/hands.jsonl" --strength 5 --threads=2 2>"$dir/err")
grep -q "^ 24  6H          15     35.54             2    128.39     92.86   0.00  mistake$" <<<"$out" ||
  fail "rate in ASCII: card 24: $out"
grep -q "^  50 = [0-9]* - [0-9.]* [-+] [0-9.]*$" <<<"$out" || fail "rate: totals: $out"
LC_ALL=C grep -q '[^ -~]' <<<"$out" && fail "rate in ASCII wrote bytes that are not ASCII"
[ "$(cat "$dir/err")" = "talven-expert: $dir/hands.jsonl:2: line skipped: not JSON (column 42: syntax error while parsing array - unexpected end of input; expected ']')" ] ||
  fail "rate: the warning: $(cat "$dir/err")"

# play: the same means on one thread and on four; a seed picked and told.
means() { grep -o '"mean":[-0-9.]*' | tr '\n' ' '; }
one=$("$tool" play --deals 30 --seed 3 --strength 3 --threads 1 --json | means)
four=$("$tool" play --deals=30 --seed=3 --strength=3 --threads=4 --json | means)
[ "$(wc -w <<<"$one")" -eq 5 ] || fail "play: four players and the difference expected: $one"
[ "$one" = "$four" ] || fail "play: threads changed the results: $one / $four"
"$tool" play --deals 5 --seed 3 --strength 2 | has "^expert minus greedy (simple rules), same deals: " ||
  fail "play: text report"
seed=$("$tool" play --deals 2 --strength 2 --json | grep -o '"seed":[0-9]*' | cut -d: -f2)
"$tool" play --deals 2 --strength 2 | sed -n 1p | has "seed [0-9]* (picked; --seed [0-9]* plays the same deals)" ||
  fail "play without a seed"
"$tool" play --deals 2 --strength 2 --seed "$seed" --json | has '"seed":'"$seed"',"seed_picked":false' ||
  fail "play --seed $seed"

# The expert's own hands, recorded by play and rated back.
"$tool" play --deals 2 --seed 4 --strength 20 --record "$dir/expert.jsonl" >/dev/null
[ "$(wc -l <"$dir/expert.jsonl")" -eq 2 ] || fail "play --record: $(cat "$dir/expert.jsonl")"
"$tool" rate "$dir/expert.jsonl" --strength 20 --plays 1 --json | has '"sums":{"hands":2,' ||
  fail "rate of the expert's record"

# Inputs that are no file of hands: a word at once, never a wait or a growth.
mkfifo "$dir/fifo"
set +e
timeout 20 "$tool" rate "$dir/fifo" >/dev/null 2>"$dir/err"; status=$?
set -e
[ "$status" -eq 1 ] || fail "a FIFO without a writer: status $status"
grep -q "nothing came through the FIFO" "$dir/err" || fail "a FIFO without a writer: $(cat "$dir/err")"
set +e
timeout 20 "$tool" rate /dev/zero >/dev/null 2>"$dir/err"; status=$?
set -e
[ "$status" -eq 1 ] || fail "/dev/zero: status $status"
grep -qx "talven-expert: /dev/zero: is a device, not a file of hands" "$dir/err" || fail "/dev/zero: $(cat "$dir/err")"

# Standard input: a pipe read to its end; a terminal refused, never waited on.
"$tool" rate - --strength 5 --plays 1 <"$dir/hands.jsonl" 2>/dev/null | has "^hand on line 1," ||
  fail "rate - from a pipe"
if command -v script >/dev/null; then
  script -qec "$tool rate - </dev/tty" /dev/null </dev/null >"$dir/tty" 2>&1 || true
  grep -q "standard input is a terminal, not a file of hands" "$dir/tty" || fail "rate - on a terminal: $(cat "$dir/tty")"
fi

# Bad input: a clear message, a status, never a crash.
printf '{"date":"x"}\n' > "$dir/bad.jsonl"
set +e
"$tool" rate "$dir/bad.jsonl" >/dev/null 2>"$dir/err"; status=$?
set -e
[ "$status" -eq 1 ] || fail "bad file: status $status"
grep -qx "talven-expert: $dir/bad.jsonl:1: line skipped: \"cards\" is missing" "$dir/err" || fail "bad file: $(cat "$dir/err")"
grep -qx "talven-expert: $dir/bad.jsonl: no hand could be rated" "$dir/err" || fail "bad file: $(cat "$dir/err")"
set +e
"$tool" play --deals 0 --seed 1 >/dev/null 2>"$dir/err"; status=$?
set -e
[ "$status" -eq 2 ] || fail "bad option: status $status"
grep -q "^talven-expert: --deals must be a whole number" "$dir/err" || fail "bad option: $(cat "$dir/err")"
"$tool" --help | has "^usage: talven-expert play" || fail "--help"
"$tool" --version | has -x "talven-expert [0-9][0-9.]*" || fail "--version"
echo "talven-expert: all checks passed"
