# The terminal under stress: a storm of size changes down to 1 x 1 with keys
# typed in between, a paste of 1 MB, and a terminal that disappears. The game
# never stops or crashes, the screen comes back whole, the terminal is given
# back, and the new score is kept.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color
blank_table "$WORK/TALVEN.HGH" -5

run_game
first_hand y
to_initials

# Hundreds of sizes, keys typed at all of them (dropped while too small;
# Backspace, so that the initials are still empty when the sizes settle).
for i in $(seq 1 300); do
  T resize-window -x $((1 + RANDOM % 130)) -y $((1 + RANDOM % 45))
  ((i % 25 == 0)) && T resize-window -x 1 -y 1
  ((i % 10 == 0)) && keys BSpace
done
T resize-window -x 80 -y 25
wait_for 'ENTER YOUR INITIALS'
wait_settled
kill -0 "$(cat "$WORK/pid")" || fail "the game is gone"
[[ $(row 4) == *'ALL-TIME HIGH SCORES'* ]] || fail "the table's window is not back whole: '$(row 4)'"
[[ $(row 20) == *'ENTER YOUR INITIALS'* ]] || fail "the initials window is not back whole: '$(row 20)'"

# A paste of 1 MB: the two letters typed and the first pasted one are the
# initials, the paste's line end ends them; every other byte is a key the
# game refuses or takes as "next hand".
/usr/bin/python3 -c "
import sys
sys.stdout.buffer.write((b'z' * 63 + b'\n') * (1048576 // 64))" > "$WORK/paste"
T load-buffer "$WORK/paste"
keys p a
T paste-buffer
end=$(deadline 60)
until [[ $(first_entry "$WORK/TALVEN.HGH") == 'paz|'* ]]; do
  in_time "$end" || fail "the initials were not saved: $(first_entry "$WORK/TALVEN.HGH"); the game: $(ps -o stat=,time= -p "$(cat "$WORK/pid")")"
  sleep 0.1
done
# Once the paste is used up, the game answers a key at once again.
wait_for 'ENTER A GRID NUMBER' 60
wait_idle 120
wait_settled 60
keys 9 9 Enter
wait_for '^rc=0' 30
expect_exit 0
wait_for 'Thank you for playing'
[[ $(first_entry "$WORK/TALVEN.HGH") == 'paz|'* ]] || fail "the entry was lost"

# The terminal disappears (its pane is closed, SIGHUP) while the initials are
# typed: the letters so far are kept and the game ends.
blank_table "$WORK/TALVEN.HGH" -5
run_game
first_hand y
to_initials
keys h u
wait_for '===> hu'
pid=$(cat "$WORK/pid")
T kill-server
end=$(deadline 10)
while kill -0 "$pid" 2>/dev/null; do
  in_time "$end" || fail "the game did not end when its terminal went"
  sleep 0.05
done
[[ $(first_entry "$WORK/TALVEN.HGH") == 'hu |'* ]] || fail "the letters typed were lost: $(table "$WORK/TALVEN.HGH")"
(($(stat -c %s "$WORK/TALVEN.HGH") == 150)) || fail "the file is $(stat -c %s "$WORK/TALVEN.HGH") bytes"
echo PASS
