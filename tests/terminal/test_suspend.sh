# Ctrl-Z gives the shell its terminal back; fg brings the screen back whole.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color
# Alone on its command line: the shell drops the rest of a line whose job stops.
type_line "stty -g > $WORK/before; clear"
type_line "$HOSTCHECK"
wait_for '^Talven host check'
T send-keys a
wait_for '^key: char 0x61 scan 0x1E count 1'
T send-keys C-z
wait_for 'Stopped'
wait_gone '^Talven host check'
type_line "stty -g > $WORK/stopped"
type_line fg
wait_for '^Talven host check'
wait_for '^key: char 0x61 scan 0x1E count 1'
cmp -s "$WORK/before" "$WORK/stopped" || fail "terminal modes while stopped: $(cat "$WORK/stopped")"
T send-keys x
wait_for '^key: char 0x78 scan 0x2D count 2'
T send-keys q
wait_for '^PROMPT\$$'
type_line "echo rc=\$?; stty -g > $WORK/after"
expect_exit 0
echo PASS
