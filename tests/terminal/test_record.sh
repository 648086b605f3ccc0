# talven --record FILE: a finished hand becomes one line of FILE; a restarted
# hand none. A record that cannot be written is told once on standard error
# after the game has given the terminal back, never on the game's screen.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color

# play_hand: from the title screen, one hand in boxes 1 to 25, then the score
# sheet and the file question (N); leaves the end-of-hand menu on the screen.
play_hand() {
  wait_for 'ENTER A GRID NUMBER'
  for k in $(seq 1 24); do T send-keys "$k" Enter; done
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
echo PASS
