# The game's screens as tmux shows them equal the golden screens of the
# headless host (tests/golden), cell for cell, glyph and colours: the title,
# the credit page and both rules pages in 256 colours, the closing screen left
# above the prompt, and the title in 8 colours. (The monochrome display is
# another video mode, with attributes of its own: test_no_color.sh.)
source "$(dirname "$0")/lib.sh"
GOLDEN=$(realpath "$(dirname "$0")/../golden")

# matches NAME DEPTH [ROWS]: the settled pane against golden/NAME.txt; a pane
# that differs is kept as golden/NAME.DEPTH.actual (tmux's capture, with its
# colours: cat it in a terminal to see it).
matches() {
  wait_settled
  T capture-pane -p -e -N > "$WORK/pane"
  if ! /usr/bin/python3 "$(dirname "$0")/golden_pane.py" "$GOLDEN/$1.txt" "$2" ${3:-} < "$WORK/pane" > "$WORK/differences"; then
    cp "$WORK/pane" "$GOLDEN/$1.$2.actual"
    fail "$1 in $2 colours is not its golden screen (drawn: $GOLDEN/$1.$2.actual):
$(cat "$WORK/differences")"
  fi
}

start_shell tmux-256color
run_game
matches title 256
keys Enter
wait_for 'Hit any key to continue'
matches credit 256
keys a
wait_for 'HOW TO PLAY POKER PATCHWORK'
matches rules1 256
keys F1
wait_for 'SPECIAL OPTIONS'
matches rules2 256
keys Escape
wait_for 'ENTER A GRID NUMBER'
keys 9 9 Enter
expect_exit 0
keys -l -- "clear; $TALVEN"
keys Enter
wait_for 'SPACE BAR to skip the rules'
keys Space
wait_for 'ENTER A GRID NUMBER'
keys 9 9 Enter
wait_for '^PROMPT\$$'
matches closing 256 17

start_shell screen
run_game
matches title 8
kill -TERM "$(cat "$WORK/pid")"
expect_exit 143
echo PASS
