# Ctrl-C, SIGTERM, SIGHUP and Ctrl-\ while waiting for a key: the terminal's
# modes and screen are put back and the status is 128 + the signal.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color

# A quit is not a signal: nothing to do at the end.
run_hostcheck
T send-keys q
expect_exit 0
[[ ! -e $WORK/HOSTCHECK.END ]] || fail "the run was ended as by a signal"

run_hostcheck
T send-keys C-c
expect_exit 130
wait_gone '^Talven host check'
[[ -e $WORK/HOSTCHECK.END ]] || fail "the run's end was not called"
rm "$WORK/HOSTCHECK.END"

run_hostcheck
kill -TERM "$(hostcheck_pid)"
expect_exit 143
wait_gone '^Talven host check'
[[ -e $WORK/HOSTCHECK.END ]] || fail "the run's end was not called"

run_hostcheck
kill -HUP "$(hostcheck_pid)"
expect_exit 129

run_hostcheck
T send-keys 'C-\'
expect_exit 131

# A crash: the terminal is put back with what a signal handler may do, and
# the process ends by the signal.
run_hostcheck
T send-keys S
expect_exit 139
wait_gone '^Talven host check'
echo PASS
