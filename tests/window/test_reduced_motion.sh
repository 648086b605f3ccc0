# --reduced-motion: windows appear whole at once, and blinking text stays
# shown.
source "$(dirname "$0")/lib.sh"
start_x 1280x720

# corners: the rows and columns of the screen where a window's top left
# corner shows, one "row,column" a line (1-based).
corners() {
  local n=0 line head
  while IFS= read -r line; do
    n=$((n + 1))
    while [[ $line == *┌* ]]; do
      head=${line%%┌*}
      echo "$n,$((${#head} + 1))"
      line="${head//?/ } ${line#*┌}"
    done
  done < <(screen)
}

# The game's title opened with the option: every screenshot from the window's
# first shows the title's corner where the whole window has it (row 2, column
# 2) or none yet, never where a window growing out of the centre has it. (The
# window's own tests follow every frame; this is the game as a player starts it.)
start "$TALVEN" --window --pixel-perfect --sound=off --reduced-motion
seen=0
end=$(deadline 20)
until [[ $seen -ge 3 ]]; do
  in_time "$end" || fail "the title did not open"
  at=$(corners | tr '\n' ' ')
  case $at in
    "") ;;
    "2,2 ") seen=$((seen + 1)) ;;
    *) fail "with --reduced-motion the title's window was seen growing: a corner at $at" ;;
  esac
done
close_window
expect_exit 0

# The host check's blinking word: hidden half the time without the option,
# shown in every screenshot for a second and a half (three cycles) with it.
start "$WINDOWCHECK" --pixel-perfect
wait_for '^blink: BLINK'
wait_gone '^blink: BLINK'
close_window
expect_exit 0
start "$WINDOWCHECK" --pixel-perfect --reduced-motion
wait_for '^blink: BLINK'
end=$(deadline 2)
while in_time "$end"; do
  row 15 | grep -q '^blink: BLINK' || fail "the blinking word hid with --reduced-motion: $(row 15)"
done
close_window
expect_exit 0
echo PASS
