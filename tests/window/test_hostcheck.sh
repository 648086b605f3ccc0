# The window host without the game: PC keys from the keyboard, the blinking
# word and the cursor in both phases, paced drawing shown frame by frame, the
# closing screen held until a key, and the ways a run can end: closing the window and SIGTERM
# end it as a quit does (the run's end is called), with statuses 0 and 143.
source "$(dirname "$0")/lib.sh"
start_x
start "$WINDOWCHECK" --pixel-perfect
wait_for '^Talven host check'
keep window-hostcheck

# Keys as the PC's (character code, scan code).
n=0
expect_key() {
  n=$((n + 1))
  press "$1"
  wait_for "^key: char $2 scan $3 count $n "
}
expect_key a 0x61 0x1E
expect_key shift+a 0x41 0x1E
expect_key Return 0x0D 0x1C
expect_key ctrl+c 0x03 0x2E
expect_key alt+x 0x00 0x2D
expect_key F1 0x00 0x3B
expect_key shift+Tab 0x00 0x0F
expect_key Up 0xE0 0x48
expect_key ctrl+Page_Down 0xE0 0x76
expect_key KP_Home 0x00 0x47    # Num Lock off: the keypad's cursor keys
press Shift_L Caps_Lock Caps_Lock  # no PC code: nothing arrives (Caps Lock back off)
expect_key 9 0x39 0x0A

# The blinking word and the cursor (row 23, column 6), each seen in both
# phases (screenshots at whatever pace the machine allows).
seen=""
end=$(deadline 30)
while in_time "$end" && ((${#seen} < 4)); do
  text=$(screen)
  blink=$(sed -n 15p <<<"$text")
  cursor=$(sed -n 23p <<<"$text" | cut -c6)
  [[ $blink == 'blink: BLINK'* && $seen != *B* ]] && seen+=B
  [[ $blink == 'blink:      '* && $seen != *b* ]] && seen+=b
  [[ $cursor == '?' && $seen != *C* ]] && seen+=C
  [[ $cursor == ' ' && $seen != *c* ]] && seen+=c
done
((${#seen} == 4)) || fail "both phases of the blink and the cursor not seen, only: '$seen'"

# Screen writes paced by the scan-line clock show frame by frame as they
# happen: the bar across row 22 is seen part drawn.
press T
full=$(printf '█%.0s' {1..80})
partial=0
end=$(deadline 20)
while in_time "$end"; do
  text=$(screen)
  bar=$(sed -n 22p <<<"$text")
  [[ $bar == █* && $bar != "$full" ]] && partial=1
  grep -q '^paced:' <<<"$text" && break
done
wait_for '^paced: 31469 scan lines in [0-9]+ ms'
[[ $(row 22) == "$full" ]] || fail "bar not complete: '$(row 22)'"
((partial)) || fail "the bar was never seen part drawn"

# q: the closing screen stays until a key.
press q
wait_for 'The window check is over\.'
[[ $(row 4) == ' ┌'*'┐ ' ]] || fail "closing frame: '$(row 4)'"
press space
expect_exit 0
[[ ! -e $WORK/HOSTCHECK.END ]] || fail "a finished run was ended again"

# Closing the window on the closing screen: nothing more to keep.
start "$WINDOWCHECK" --pixel-perfect
wait_for '^Talven host check'
press q
wait_for 'The window check is over\.'
close_window
expect_exit 0
[[ ! -e $WORK/HOSTCHECK.END ]] || fail "a finished run was ended again"

# Closing the window during the run ends it as a quit does.
start "$WINDOWCHECK" --pixel-perfect
wait_for '^Talven host check'
close_window
expect_exit 0
[[ -e $WORK/HOSTCHECK.END ]] || fail "closing the window did not end the run"
rm "$WORK/HOSTCHECK.END"

# SIGTERM too, with the signal's status.
start "$WINDOWCHECK" --pixel-perfect
wait_for '^Talven host check'
kill -TERM "$APP_PID"
expect_exit 143
[[ -e $WORK/HOSTCHECK.END ]] || fail "SIGTERM did not end the run"
echo PASS
