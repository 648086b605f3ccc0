# talven --record FILE: a finished hand becomes one line of FILE; a restarted
# hand none. A record that cannot be written is told once on standard error
# after the game has given the terminal back, never on the game's screen; it
# never ends the run nor holds it up (a FIFO nobody reads, a folder, a
# file-size limit), and what it holds is whole lines only.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color

# play_hand: from the title screen, one hand in boxes 1 to 25, then the score
# sheet and the file question (N); leaves the end-of-hand menu on the screen.
play_hand() {
  wait_for 'ENTER A GRID NUMBER'
  place_cards
  wait_for 'LAST CARD'
  T send-keys Space
  wait_for 'TOTAL SCORE'
  T send-keys k
  wait_for 'HIT Y OR N'
  T send-keys n
  wait_for 'Hit H for HIDDEN mode'
}

type_line "clear; $TALVEN --record $WORK/hands.jsonl 2>$WORK/err; echo \"rc=\$?\""
wait_for 'SPACE BAR to skip the rules'
T send-keys Space
play_hand
T send-keys z
wait_for 'ENTER A GRID NUMBER'
T send-keys 3 Enter x           # a restarted hand is not recorded
wait_for 'ENTER A GRID NUMBER'
T send-keys 9 9 Enter
wait_for '^rc=0$'
[[ $(wc -l < "$WORK/hands.jsonl") -eq 1 ]] || fail "one line expected: $(cat "$WORK/hands.jsonl")"
boxes=$(seq -s, 1 25)
grep -qE "^\{\"date\":\"[0-9]{2}-[0-9]{2}-[0-9]{4}\",\"cards\":\[([0-9]{3},){24}[0-9]{3}\],\"boxes\":\[$boxes\],\"total\":[0-9]+,\"replay\":false,\"hidden\":false\}$" "$WORK/hands.jsonl" ||
  fail "record line: $(cat "$WORK/hands.jsonl")"
[[ ! -s $WORK/err ]] || fail "standard error: $(cat "$WORK/err")"

# The record cannot be written: the game plays on as ever and tells it at exit.
type_line "clear; $TALVEN --record $WORK/none/hands.jsonl 2>$WORK/err; echo \"rc=\$?\""
wait_for 'SPACE BAR to skip the rules'
T send-keys Space
play_hand
screen | grep -q 'record' && fail "the record's failure reached the game's screen"
T send-keys q
wait_for '^rc=0$'
[[ $(cat "$WORK/err") == "talven: 1 finished hand not recorded in $WORK/none/hands.jsonl: No such file or directory" ]] ||
  fail "standard error: $(cat "$WORK/err")"

# What is no regular file, or has no room: the game plays on, the quit is a
# quit (status 0, not the signal of a size limit), the reason comes once.
mkfifo "$WORK/fifo"
mkdir "$WORK/folder"
cases=(
  "$WORK/fifo||not a regular file"
  "$WORK/folder||Is a directory"
  "$WORK/limited.jsonl|prlimit --fsize=100|File too large"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file prefix why <<<"$c"
  type_line "clear; $prefix $TALVEN --sound=off --record $file 2>$WORK/err; echo \"rc=\$?\""
  wait_for 'SPACE BAR to skip the rules'
  T send-keys Space
  play_hand
  T send-keys q
  wait_for '^rc=[0-9]+$'
  [[ $(screen | grep -E '^rc=') == 'rc=0' ]] || fail "$file: $(screen | grep -E '^rc=')"
  [[ $(cat "$WORK/err") == "talven: 1 finished hand not recorded in $file: $why" ]] ||
    fail "$file: standard error: $(cat "$WORK/err")"
done
# No line cut short is left behind.
[[ ! -s $WORK/limited.jsonl ]] || fail "a cut line: $(od -c "$WORK/limited.jsonl" | head -3)"

# Room for one line: the first hand's line is whole, the second hand's is not
# there at all, and the expert reads the record.
type_line "clear; prlimit --fsize=300 $TALVEN --sound=off --record $WORK/room.jsonl 2>$WORK/err; echo \"rc=\$?\""
wait_for 'SPACE BAR to skip the rules'
T send-keys Space
play_hand
T send-keys z
wait_for 'ENTER A GRID NUMBER'
place_cards
wait_for 'LAST CARD'
T send-keys Space
wait_for 'TOTAL SCORE'
T send-keys k
wait_for 'Q to quit'
T send-keys q
wait_for '^rc=0$'
[[ $(cat "$WORK/err") == "talven: 1 finished hand not recorded in $WORK/room.jsonl: File too large" ]] ||
  fail "standard error: $(cat "$WORK/err")"
[[ $(wc -l <"$WORK/room.jsonl") -eq 1 && $(tail -c 1 "$WORK/room.jsonl" | od -An -c) == *'\n'* ]] ||
  fail "not one whole line: $(cat "$WORK/room.jsonl")"
"$(dirname "$TALVEN")/talven-expert" rate --strength 2 "$WORK/room.jsonl" >"$WORK/rated" 2>&1 ||
  fail "the expert refused the record: $(cat "$WORK/rated")"
echo PASS
