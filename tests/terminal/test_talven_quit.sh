# The game itself: quitting with 99 at the first box leaves the closing screen
# on the terminal with the prompt on row 18; SIGTERM at the title screen ends
# the run with 143 and the terminal as it was.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color

type_line "clear; stty -g > $WORK/before; env sh -c 'echo \$\$ > $WORK/pid; exec $TALVEN'; echo \"rc=\$?\"; stty -g > $WORK/after"
wait_for 'SPACE BAR to skip the rules'
kill -TERM "$(hostcheck_pid)"
expect_exit 143

type_line "clear; $TALVEN"
wait_for 'SPACE BAR to skip the rules'
T send-keys Space
wait_for 'ENTER A GRID NUMBER'
T send-keys 9 9 Enter
wait_for '^PROMPT\$$'
[[ $(row 3) == ' ┌'*'┐' ]] || fail "closing frame top, row 3: '$(row 3)'"
[[ $(row 15) == ' └'*'┘' ]] || fail "closing frame bottom, row 15: '$(row 15)'"
[[ $(row 18) == 'PROMPT$' ]] || fail "prompt not on row 18: '$(row 18)'"
type_line 'echo "rc=$?"'
wait_for '^rc=0$'
echo PASS
