# A terminal that says it shows 24-bit colour (COLORTERM=truecolor) gets the
# PC's own values: the board's blue #0000AA, yellow #FFFF55, white #FFFFFF,
# the card boxes' grey #AAAAAA, and no palette entries at all; without it,
# the 256-colour palette's nearest, as before.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color COLORTERM=truecolor
run_game
keys Space
wait_for 'ENTER A GRID NUMBER'
wait_settled
sgr=$(screen_sgr | grep -oE $'\e\\[[0-9;]*m' | tr '\n' ' ')
for want in "48;2;0;0;170" "38;2;255;255;85" "38;2;255;255;255" "48;2;170;170;170" "38;2;0;0;0"; do
  [[ $sgr == *"$want"* ]] || fail "the board lacks $want: $sgr"
done
[[ $sgr != *"38;5;"* && $sgr != *"48;5;"* ]] || fail "palette colours beside the 24-bit ones: $sgr"
kill -TERM "$(hostcheck_pid)"
expect_exit 143

start_shell tmux-256color
run_game
keys Space
wait_for 'ENTER A GRID NUMBER'
wait_settled
sgr=$(screen_sgr | grep -oE $'\e\\[[0-9;]*m' | tr '\n' ' ')
[[ $sgr == *"48;5;19"* && $sgr != *"48;2;"* ]] || fail "the 256 colours' board: $sgr"
kill -TERM "$(hostcheck_pid)"
expect_exit 143
echo PASS
