# The problems the game had with its table reach a player of the window, who
# may have no standard error to read: the same lines on standard error and,
# when the player ended the run (a quit, the window closed), in a message box
# of the desktop after the closing screen. A run a signal ends shows no box,
# which would hold up a process told to end. Arguments: those of the
# window's tests, then the cases (quit, closed, signal) to run.
source "$(dirname "$0")/lib.sh"
cases=("${@:6}")
((${#cases[@]} > 0)) || fail "no cases given"
command -v xwininfo >/dev/null || { echo "SKIP: xwininfo is not installed (Debian: x11-utils)"; exit 77; }
[[ -n $XCLOSE ]] || { echo "SKIP: talven_xclose not built (libx11-dev)"; exit 77; }
start_x

short='TALVEN.HGH: 100 bytes long where a table has 150: move it away to start a new table'
in_use='TALVEN.HGH: in use by another copy of talven'

# to_menu: from the title, a first hand and Y at the question, whose file
# cannot be used: the error window, then the end-of-hand menu.
to_menu() {
  wait_for 'SPACE BAR to skip the rules'
  press space
  wait_for 'ENTER A GRID NUMBER'
  place_cards
  wait_for 'LAST CARD'
  press space
  wait_for 'TOTAL SCORE'
  press k
  wait_for 'HIT Y OR N'
  press y
  wait_for "COULDN'T OPEN, READ FROM, OR WRITE TO THE"
  press k
  wait_for 'Hit H for HIDDEN mode'
}

# size_of WINDOW: its size, WIDTHxHEIGHT; nothing once it has gone.
size_of() { xwininfo -id "$1" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { if (w) print w "x" h }'; }

# ended_without_box: fails, saying what the game showed last (the_box runs
# in a subshell, which cannot wait for the game's status).
ended_without_box() {
  fail "the game ended without a message box; it showed: $(sed -n '/^--- [a-z]/p' "$TALVEN_WINDOW_LOG" 2>/dev/null | tr '\n' ' ')"
}

# the_box GAME SIZE: the message box's window, once the game's own (of SIZE)
# has gone. The box may come with the game's old id: the X server can give a
# new client the ids of one that left.
the_box() {
  local end=$(deadline 20) box
  while [[ $(size_of "$1") == "$2" ]]; do
    in_time "$end" || fail "the game's window did not close"
    sleep 0.05
  done
  until box=$(xwininfo -root -tree | awk '/"Talven"/ {print $1; exit}') && [[ -n $box ]]; do
    in_time "$end" || fail "no message box"
    kill -0 "$APP_PID" 2>/dev/null || ended_without_box
    sleep 0.05
  done
  echo "$box"
}

# A file too short for a table; the player quits, and a key leaves the
case_quit() {
  # closing screen.
  rm -f "$TALVEN_WINDOW_LOG"
  head -c 100 /dev/zero >"$WORK/TALVEN.HGH"
  start "$TALVEN" --window --pixel-perfect --sound=off
  to_menu
  press q
  wait_for 'Thank you for playing'
  game=$WID
  game_size=$(size_of "$game")
  press space
  box=$(the_box "$game" "$game_size")
  [[ $(message_box) == "--- message box: Talven"$'\n'"$short" ]] || fail "the box: $(message_box)"
  [[ $(cat "$WORK/app.err") == "$short" ]] || fail "standard error: $(cat "$WORK/app.err")"
  kill -0 "$APP_PID" 2>/dev/null || fail "the game did not wait for the box"
  "$XCLOSE" "$box"
  expect_exit 0
}

# The file held by another copy; the player closes the window at the menu.
case_closed() {
  rm -f "$TALVEN_WINDOW_LOG"
  blank_table "$WORK/TALVEN.HGH"
  # The other copy: a process that holds the file's lock as the game does.
  /usr/bin/python3 -c '
import fcntl, sys, time
f = open(sys.argv[1], "rb")
fcntl.flock(f, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
time.sleep(600)' "$WORK/TALVEN.HGH" "$WORK/held" </dev/null >/dev/null 2>&1 &
  holder=$!
  trap 'kill "$holder" 2>/dev/null || true; cleanup' EXIT
  end=$(deadline 10)
  until [[ -e $WORK/held ]]; do
    in_time "$end" || fail "the other copy did not take the lock"
    sleep 0.05
  done
  start "$TALVEN" --window --pixel-perfect --sound=off
  to_menu
  game=$WID
  game_size=$(size_of "$game")
  close_window
  box=$(the_box "$game" "$game_size")
  [[ $(message_box) == "--- message box: Talven"$'\n'"$in_use" ]] || fail "the box: $(message_box)"
  [[ $(cat "$WORK/app.err") == "$in_use" ]] || fail "standard error: $(cat "$WORK/app.err")"
  "$XCLOSE" "$box"
  expect_exit 0
  kill "$holder"
  wait "$holder" 2>/dev/null || true
}

# A signal: the line on standard error, no box.
case_signal() {
  rm -f "$TALVEN_WINDOW_LOG"
  head -c 100 /dev/zero >"$WORK/TALVEN.HGH"
  start "$TALVEN" --window --pixel-perfect --sound=off
  to_menu
  kill -TERM "$APP_PID"
  expect_exit 143
  [[ $(cat "$WORK/app.err") == "$short" ]] || fail "standard error: $(cat "$WORK/app.err")"
  [[ -z $(message_box) ]] || fail "a box after a signal: $(message_box)"
  [[ $(last_screen | sed -n 5p) == *'Thank you for playing'* ]] || fail "no closing screen: $(last_screen)"
}

# A record that cannot be written, beside the short file: both lines on
# standard error before the box (a caller sees them without clicking OK), and
# both in the box.
case_record() {
  rm -f "$TALVEN_WINDOW_LOG"
  head -c 100 /dev/zero >"$WORK/TALVEN.HGH"
  start "$TALVEN" --window --pixel-perfect --sound=off --record "$WORK/none/hands.jsonl"
  to_menu
  press q
  wait_for 'Thank you for playing'
  game=$WID
  game_size=$(size_of "$game")
  press space
  local record="talven: 1 finished hand not recorded in $WORK/none/hands.jsonl: No such file or directory"
  box=$(the_box "$game" "$game_size")
  [[ $(cat "$WORK/app.err") == "$short"$'\n'"$record" ]] || fail "standard error: $(cat "$WORK/app.err")"
  [[ $(message_box) == "--- message box: Talven"$'\n'"$short"$'\n'"$record" ]] || fail "the box: $(message_box)"
  kill -0 "$APP_PID" 2>/dev/null || fail "the game did not wait for the box"
  "$XCLOSE" "$box"
  expect_exit 0
}

for c in "${cases[@]}"; do "case_$c"; done
echo PASS
