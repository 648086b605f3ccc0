# The mouse in the window, as a player uses it: a click is the space bar on
# the title, and at the board's prompt a click on a box places the card there,
# even after a digit was typed at the prompt; a click on a taken box is
# refused as its number typed would be.
source "$(dirname "$0")/lib.sh"
start_x
start "$TALVEN" --window --pixel-perfect --sound=off

# The middle of a cell (1-based row and column) in the window's pixels; a
# pixel-perfect window is the picture, 80 x 25 cells.
click_cell() {
  local geometry width height
  geometry=$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: //p')
  width=${geometry%x*}
  height=${geometry#*x}
  xdotool mousemove --window "$WID" $(((2 * $2 - 1) * width / 160)) $(((2 * $1 - 1) * height / 50)) click 1
}
# The card frame's top in the box whose top row and first column are given.
card_in() {
  local line
  line=$(row "$1")
  [[ ${line:$2:5} == '┌───┐' ]]
}

wait_for 'SPACE BAR to skip the rules'
click_cell 12 40
wait_for 'ENTER A GRID NUMBER'
wait_settled
card_in 11 21 && fail "box 13 holds a card before the click"

click_cell 12 24   # box 13
wait_for '^   │       │       │ ┌───┐ │'
card_in 11 21 || fail "the card is not in box 13: '$(row 11)'"

press 1            # a digit typed, then a click on box 7: 7, not 17
wait_for 'ENTER A GRID NUMBER -> 1'
click_cell 8 16
wait_for '^   │       │ ┌───┐ │'
card_in 7 13 || fail "the card is not in box 7: '$(row 7)'"
[[ $(row 8) == *'ENTER A GRID NUMBER ->   '* ]] || fail "digits left at the prompt: '$(row 8)'"

before=$(screen)
click_cell 12 24   # box 13 again: refused, the next card stays beside the board
click_cell 16 40   # box 20
wait_for '^   │       │       │       │       │ ┌───┐ │    │ Four of a Kind'
[[ $(screen | sed -n 11,14p) == "$(echo "$before" | sed -n 11,14p)" ]] || fail "box 13 changed"
echo PASS
