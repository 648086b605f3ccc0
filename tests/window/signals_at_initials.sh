# Every signal that ends the run, sent to the game in its window while the
# initials of a new entry are typed: the letters typed so far are on the disk
# as a quit keeps them, the closing screen is the window's last picture, and
# the status is 128 + the signal. Arguments: those of the window's tests,
# then the signals' names (a part of the table, so that the parts run side
# by side).
source "$(dirname "$0")/lib.sh"
signals=("${@:6}")
((${#signals[@]} > 0)) || fail "no signals given"
start_x

for name in "${signals[@]}"; do
  number=$(kill -l "SIG$name" 2>/dev/null || kill -l "$name")
  blank_table "$WORK/TALVEN.HGH" -5
  rm -f "$TALVEN_WINDOW_LOG"
  start "$TALVEN" --window --pixel-perfect --sound=off
  wait_for 'SPACE BAR to skip the rules'
  to_initials
  press a b
  wait_for '===> ab'
  kill -s "$name" "$APP_PID"
  expect_exit $((128 + number))
  [[ $(first_entry "$WORK/TALVEN.HGH") =~ ^'ab |'[0-9]{2}-[0-9]{2}-[0-9]{4}'|' ]] ||
    fail "SIG$name: the letters typed were not kept: $(table "$WORK/TALVEN.HGH")"
  [[ $(last_screen | sed -n 5p) == *'Thank you for playing. Did you beat your best score today?'* ]] ||
    fail "SIG$name: the last picture was not the closing screen: $(last_screen)"
done
echo PASS
