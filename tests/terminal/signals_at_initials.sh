# Every signal that ends the run, sent while the initials of a new entry are
# typed: the letters typed so far are on the disk as a quit keeps them, the
# terminal's modes, its normal screen and its cursor are back, the game's
# closing screen stays above the prompt, and the status is 128 + the signal.
# Arguments: talven, talven_hostcheck, then the signals' names (a part of
# the table, so that the parts run side by side).
source "$(dirname "$0")/lib.sh"
signals=("${@:3}")
((${#signals[@]} > 0)) || fail "no signals given"
start_shell tmux-256color

for name in "${signals[@]}"; do
  number=$(kill -l "SIG$name" 2>/dev/null || kill -l "$name")
  blank_table "$WORK/TALVEN.HGH" -5
  run_game
  first_hand y
  to_initials
  keys a b
  wait_for '===> ab'
  kill -s "$name" "$(cat "$WORK/pid")"
  expect_exit $((128 + number))
  [[ $(first_entry "$WORK/TALVEN.HGH") =~ ^'ab |'[0-9]{2}-[0-9]{2}-[0-9]{4}'|' ]] ||
    fail "SIG$name: the letters typed were not kept: $(table "$WORK/TALVEN.HGH")"
  [[ $(T display -p '#{cursor_flag} #{alternate_on}') == "1 0" ]] ||
    fail "SIG$name: cursor and screen: $(T display -p '#{cursor_flag} #{alternate_on}')"
  [[ $(row 5) == *'Thank you for playing. Did you beat your best score today?'* ]] ||
    fail "SIG$name: no closing screen"
  [[ $(row 18) == "rc=$((128 + number))" ]] || fail "SIG$name: the prompt is not below the closing screen: '$(row 18)'"
done
echo PASS
