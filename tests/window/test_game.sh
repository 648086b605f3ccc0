# The game in a real window, as a player meets it: the title screen and the
# board drawn in the VGA font and colours, a whole first hand typed, the
# hidden mode's banner blinking in both phases, and the window closed in the
# middle of the next hand: the all-time table with the new entry is written
# first, and the run ends with status 0.
source "$(dirname "$0")/lib.sh"
start_x
start "$TALVEN" --window --pixel-perfect --sound=off

wait_for 'SPACE BAR to skip the rules'
keep window-game-title
[[ $(row 2) == ' ┌[Free software from Talven]──'*'─┐ ' ]] || fail "title frame, row 2: '$(row 2)'"
[[ $(row 5) == ' │                   ██████    ███   ███  ██ ███████ ██████ '*'│ ' ]] || fail "banner, row 5: '$(row 5)'"
[[ $(attr 2 2) == 1F && $(attr 2 4) == 1E ]] || fail "title colours: $(attr 2 2) $(attr 2 4)"

press space
wait_for 'ENTER A GRID NUMBER'
wait_settled
keep window-game-board
[[ $(row 3) == *'┌───┐'* ]] || fail "next-card box frame: '$(row 3)'"
[[ $(row 13) == *'┌[ Poker hand point value ]─┐'* ]] || fail "point window title: '$(row 13)'"
[[ $(row 2) == '   ┌───────────────────────────────────────┐'* ]] || fail "grid frame: '$(row 2)'"
# Blue board, bright white frames, the card box black on white.
[[ $(attr 2 4) == 1F ]] || fail "grid frame colour: $(attr 2 4)"
[[ $(attr 14 51) == 1E ]] || fail "point list colour: $(attr 14 51)"

# The whole hand; the all-time table taken into use, initials typed.
place_cards
wait_for 'LAST CARD'
press space
wait_for 'TOTAL SCORE'
press k
wait_for 'HIT Y OR N'
press y
wait_for 'ENTER YOUR INITIALS|Hit H for HIDDEN mode'
entered=0
if screen | grep -q 'ENTER YOUR INITIALS'; then
  press t v n Return
  wait_gone 'ENTER YOUR INITIALS'
  entered=1
fi
wait_for 'Hit H for HIDDEN mode'

# Hidden mode: the banner blinks; both phases are seen within a few seconds.
press h
wait_for 'ENTER A GRID NUMBER'
on=0 off=0
end=$(deadline 30)
while in_time "$end" && { ((on == 0)) || ((off == 0)); }; do
  if [[ $(row 1) == *'HIDDEN MODE'* ]]; then on=1; else off=1; fi
done
((on == 1 && off == 1)) || fail "banner did not blink (on=$on off=$off)"
press 1 Return 2 Return
# Hidden: the cards placed are blank boxes (a blank of the card's colour reads as a block).
wait_for '^   │ │███│ │ │███│ │'

close_window
expect_exit 0
[[ -f $WORK/TALVEN.HGH ]] || fail "no TALVEN.HGH"
size=$(stat -c %s "$WORK/TALVEN.HGH")
((size == 150)) || fail "TALVEN.HGH is $size bytes"
if ((entered == 1)); then
  head -c 3 "$WORK/TALVEN.HGH" | grep -q '^tvn$' || fail "the new entry was not written: $(head -c 15 "$WORK/TALVEN.HGH" | od -c)"
fi
echo PASS
