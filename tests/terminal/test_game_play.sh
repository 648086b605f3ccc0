# The game as a player meets it: the board's glyphs and PC colours, the hidden
# mode's blinking banner in both phases, and SIGTERM in the middle of a hand
# after a new all-time score: the table is written first, the terminal is as
# it was, the status is 143.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color

type_line "clear; stty -g > $WORK/before; env sh -c 'echo \$\$ > $WORK/pid; exec $TALVEN'; echo \"rc=\$?\"; stty -g > $WORK/after"
wait_for 'SPACE BAR to skip the rules'
T send-keys Space
wait_for 'ENTER A GRID NUMBER'
wait_settled

# The board: blue background (19), bright white frames (231), yellow point
# list (227); card boxes black (16) on white (248).
sgr=$(screen_sgr | sgr_colours | sort -u | tr '\n' ' ')
for want in "fg 231" "bg 19" "fg 227" "fg 16" "bg 248"; do
  [[ $sgr == *"$want"* ]] || fail "the board lacks $want: $sgr"
done
# tmux sends a colour only where it changes: row 14 switches to yellow for the point list.
[[ $(screen_sgr | sed -n 14p | sgr_colours | tr '\n' ' ') == *"fg 227"* ]] || fail "point list not yellow"
[[ $(row 3) == *'┌───┐'* ]] || fail "next-card box frame: '$(row 3)'"
[[ $(row 13) == *'┌[ Poker hand point value ]─┐'* ]] || fail "point window title: '$(row 13)'"
[[ $(row 2) == '   ┌───────────────────────────────────────┐'* ]] || fail "grid frame: '$(row 2)'"

# A whole hand, scored; the all-time table taken into use, initials typed.
place_cards
wait_for 'LAST CARD'
T send-keys Space
wait_for 'TOTAL SCORE'
T send-keys k
wait_for 'HIT Y OR N'
T send-keys y
wait_for 'ENTER YOUR INITIALS|Hit H for HIDDEN mode'
if screen | grep -q 'ENTER YOUR INITIALS'; then
  T send-keys t v n Enter
  wait_gone 'ENTER YOUR INITIALS'
  entered=1
else
  entered=0
fi
wait_for 'Hit H for HIDDEN mode'

# Hidden mode: the banner blinks, so over a second both phases are seen.
T send-keys h
wait_for 'ENTER A GRID NUMBER'
on=0 off=0
end=$(deadline 4)
while in_time "$end" && { ((on == 0)) || ((off == 0)); }; do
  if [[ $(row 1) == *'HIDDEN MODE'* ]]; then on=1; else off=1; fi
  sleep 0.1
done
((on == 1 && off == 1)) || fail "banner did not blink (on=$on off=$off)"
T send-keys 1 Enter 2 Enter
wait_for '^   │ │   │ │ │   │ │'
[[ $(row 4) == '   │ │   │ │ │   │ │'* ]] || fail "hidden cards should be blank boxes: '$(row 4)'"

kill -TERM "$(hostcheck_pid)"
expect_exit 143
[[ -f $WORK/TALVEN.HGH ]] || fail "no TALVEN.HGH"
size=$(stat -c %s "$WORK/TALVEN.HGH")
((size == 150)) || fail "TALVEN.HGH is $size bytes"
if ((entered == 1)); then
  head -c 3 "$WORK/TALVEN.HGH" | grep -q '^tvn$' || fail "the new entry was not written: $(head -c 15 "$WORK/TALVEN.HGH" | od -c)"
fi
echo PASS
