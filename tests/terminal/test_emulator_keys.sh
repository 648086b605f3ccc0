# The keys of urxvt and st as those terminals send them, under their own TERM:
# each ends a grid number's entry as Enter does (the card goes to the box
# typed), and the keypad is in transmit mode while the game runs, as it was
# after it, however the run ends.
source "$(dirname "$0")/lib.sh"

# box_filled K: box K of the grid shows a card.
box_filled() {
  local k=$1
  local line=$(row $((3 + 4 * ((k - 1) / 5))))
  [[ ${line:$((5 + 8 * ((k - 1) % 5))):5} == '┌───┐' ]]
}

# ends_entry BOX WHAT BYTES: BOX typed, then the key's bytes; the card lands.
ends_entry() {
  keys -l -- "$1"
  keys -l -- "$3"
  local end=$(deadline 5)
  until box_filled "$1"; do in_time "$end" || fail "$TERM_NAME: $2 ($(printf %q "$3")) did not end the entry"; sleep 0.05; done
}

keypad_flags() { T display -p '#{keypad_cursor_flag}#{keypad_flag}'; }

# urxvt: Ctrl and Shift with the cursor keys, its modified editing keys, the
# cursor keys in transmit mode; its transmit mode is the keypad's alone.
TERM_NAME=rxvt-unicode-256color
start_shell $TERM_NAME
[[ $(keypad_flags) == 00 ]] || fail "keypad flags before: $(keypad_flags)"
run_game
keys Space
wait_for 'ENTER A GRID NUMBER'
[[ $(keypad_flags) == ?1 ]] || fail "urxvt: keypad not in transmit mode: $(keypad_flags)"
ends_entry 1 Ctrl+Right $'\eOc'
ends_entry 2 Shift+Right $'\e[c'
ends_entry 3 Ctrl+Up $'\eOa'
ends_entry 4 Shift+Insert $'\e[2$'
ends_entry 5 Ctrl+Delete $'\e[3^'
ends_entry 6 Up $'\eOA'
ends_entry 7 Ctrl+Shift+Home $'\e[7@'
kill -TERM "$(hostcheck_pid)"
expect_exit 143
[[ $(keypad_flags) == 00 ]] || fail "urxvt: keypad left in transmit mode: $(keypad_flags)"

# st: Insert and Delete as it sends them outside transmit mode and inside,
# Ctrl+Right, the cursor keys in transmit mode.
TERM_NAME=st-256color
start_shell $TERM_NAME
run_game
keys Space
wait_for 'ENTER A GRID NUMBER'
[[ $(keypad_flags) == 11 ]] || fail "st: keypad not in transmit mode: $(keypad_flags)"
ends_entry 1 Insert $'\e[4h'
ends_entry 2 Delete $'\e[P'
ends_entry 3 'Insert in transmit mode' $'\e[2~'
ends_entry 4 Ctrl+Right $'\e[1;5C'
ends_entry 5 'Down in transmit mode' $'\eOB'
ends_entry 6 Shift+Delete $'\e[3;2~'
keys 9 9 Enter
wait_for '^rc=0'
[[ $(keypad_flags) == 00 ]] || fail "st: keypad left in transmit mode: $(keypad_flags)"
echo PASS
