# Every signal whose default action ends the process (but SIGKILL and
# SIGSTOP) ends the run as SIGTERM does: the run's end is called, the
# terminal's modes, its normal screen and its cursor are back, the closing
# screen stays above the prompt, and the status is 128 + the signal. A fault
# signal sent by another process counts as one.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color

signals=(HUP INT QUIT TERM USR1 USR2 PIPE ALRM VTALRM PROF XCPU XFSZ SYS TRAP IO PWR STKFLT RTMIN RTMAX SEGV BUS FPE ILL ABRT)
for name in "${signals[@]}"; do
  number=$(kill -l "SIG$name" 2>/dev/null || kill -l "$name")
  rm -f "$WORK/HOSTCHECK.END"
  run_hostcheck
  kill -s "$name" "$(hostcheck_pid)"
  expect_exit $((128 + number))
  wait_gone '^Talven host check'
  [[ -e $WORK/HOSTCHECK.END ]] || fail "SIG$name: the run's end was not called"
  [[ $(T display -p '#{cursor_flag} #{alternate_on}') == "1 0" ]] ||
    fail "SIG$name: cursor and screen: $(T display -p '#{cursor_flag} #{alternate_on}')"
  [[ $(row 5) == ' │         The terminal check is over.'* ]] || fail "SIG$name: no closing screen: '$(row 5)'"
  [[ $(row 18) == "rc=$((128 + number))" ]] || fail "SIG$name: the prompt is not below the closing screen"
done
echo PASS
