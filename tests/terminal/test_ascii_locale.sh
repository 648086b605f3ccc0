# In a locale that is not UTF-8: frames, lines, blocks and the signs the
# terminal's line-drawing set has are drawn with it (terminfo's acsc, smacs,
# rmacs), the rest with ASCII stand-ins; a terminal without the set gets the
# ASCII stand-ins throughout. Never bytes beyond ASCII.
source "$(dirname "$0")/lib.sh"
drawn() { T capture-pane -p -e | python3 "$(dirname "$0")/line_drawing.py"; }
drawn_row() { drawn | sed -n "${1}p"; }

start_shell tmux-256color
T pipe-pane -o "cat > $WORK/sent"
run_hostcheck LANG=C LC_ALL=C
wait_settled
[[ $(drawn_row 3) == ' ooh◆cs**oomfdd*><|!PS_|↑↓→←L-^v' ]] || fail "row 3: '$(drawn_row 3)'"
[[ $(drawn_row 8) == 'aiounNao?--%%!<>▒▒▒│┤┤┤┐┐┤│┐┘┘┘┐' ]] || fail "row 8: '$(drawn_row 8)'"
[[ $(drawn_row 9) == '└┴┬├─┼├├└┌┴┬├─┼┴┴┬┬└└┌┌┼┼┘┌█████' ]] || fail "row 9: '$(drawn_row 9)'"
[[ $(drawn_row 10) == 'aBGπSsutFOOd8fen=±≥≤()/~°··vn2#' ]] || fail "row 10: '$(drawn_row 10)'"
[[ $(drawn_row 7) == 'CueaaaaceeeiiiAAEaAooouuyOUc£YPf' ]] || fail "row 7: '$(drawn_row 7)'"
# What a key types is still the key (the set is left for the text).
T send-keys -l 'a'
wait_for '^key: char 0x61 scan 0x1E count 1'
[[ $(drawn | grep '^key:') == 'key: char 0x61 scan 0x1E count 1' ]] || fail "text drawn in the set: $(drawn | grep '^key:')"
T send-keys q
expect_exit 0
if LC_ALL=C grep -q $'[\x80-\xff]' "$WORK/sent"; then fail "bytes beyond ASCII sent"; fi

# The game's board: its frames in the set, as in a UTF-8 locale.
start_shell tmux-256color LANG=C LC_ALL=C
run_game
keys Space
wait_for 'ENTER A GRID NUMBER'
wait_settled
[[ $(drawn_row 2) == '   ┌───────────────────────────────────────┐'* ]] || fail "grid frame: '$(drawn_row 2)'"
[[ $(drawn_row 13) == *'┌[ Poker hand point value ]─┐'* ]] || fail "point window title: '$(drawn_row 13)'"
[[ $(drawn_row 3) == *'┌───┐'* ]] || fail "next-card box frame: '$(drawn_row 3)'"
kill -TERM "$(hostcheck_pid)"
expect_exit 143

# A terminal without a line-drawing set: ASCII stand-ins.
printf 'tmux-noacs|tmux-256color without its line-drawing set,\n\tacsc@, smacs@, rmacs@, enacs@, use=tmux-256color,\n' >"$WORK/noacs.src"
tic -x -o "$WORK/terminfo" "$WORK/noacs.src"
start_shell tmux-noacs TERMINFO=$WORK/terminfo
run_hostcheck LANG=C LC_ALL=C
[[ $(row 3) == ' oohdcs**oomfdd*><|!PS_|^v><L-^v' ]] || fail "row 3: '$(row 3)'"
[[ $(row 8) == 'aiounNao?--%%!<>###|++++++|+++++' ]] || fail "row 8: '$(row 8)'"
[[ $(row 9) == '++++-++++++++-+++++++++++++#####' ]] || fail "row 9: '$(row 9)'"
if screen | LC_ALL=C grep -q $'[\x80-\xff]'; then fail "bytes beyond ASCII on the screen"; fi
T send-keys -l 'a'
wait_for '^key: char 0x61 scan 0x1E count 1'
T send-keys q
expect_exit 0
echo PASS
