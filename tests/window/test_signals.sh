# Every signal whose default action ends the process (but SIGKILL and
# SIGSTOP) ends the window's run as a quit would: the run's end is called,
# the closing screen is the window's last picture, the window closes, and the
# status is 128 + the signal. A fault signal sent by another process counts
# as one; a real fault ends the process by its signal.
source "$(dirname "$0")/lib.sh"
start_x

signals=(HUP INT QUIT TERM USR1 USR2 PIPE ALRM VTALRM PROF XCPU XFSZ SYS TRAP IO PWR STKFLT RTMIN RTMAX SEGV BUS FPE ILL ABRT)
for name in "${signals[@]}"; do
  number=$(kill -l "SIG$name" 2>/dev/null || kill -l "$name")
  rm -f "$WORK/HOSTCHECK.END" "$TALVEN_WINDOW_LOG"
  start "$WINDOWCHECK" --pixel-perfect --sound=off
  wait_for '^Talven host check'
  kill -s "$name" "$APP_PID"
  expect_exit $((128 + number))
  [[ -e $WORK/HOSTCHECK.END ]] || fail "SIG$name: the run's end was not called"
  [[ $(last_screen | sed -n 5p) == ' │         The window check is over.'* ]] ||
    fail "SIG$name: the last picture was not the closing screen: $(last_screen)"
  [[ -z $(message_box) ]] || fail "SIG$name: a message box: $(message_box)"
done

# A fault of the program's own.
rm -f "$WORK/HOSTCHECK.END"
start "$WINDOWCHECK" --pixel-perfect --sound=off
wait_for '^Talven host check'
press S
expect_exit 139
[[ ! -e $WORK/HOSTCHECK.END ]] || fail "a crash ended the run as a signal does"
echo PASS
