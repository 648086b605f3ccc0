# A terminal of 80 x 24: where it may grow it is asked to (CSI 8 ; 25 ; 80 t);
# one that does not says so, with what to do in its own words, and the game
# starts the moment the size is right. In a tmux pane nothing is asked.
source "$(dirname "$0")/lib.sh"

# An xterm as it comes (allowWindowOps off): the request is ignored.
start_shell xterm-256color
T resize-window -x 80 -y 24
T pipe-pane -o "cat > $WORK/sent"
run_hostcheck_at_24() {
  type_line "clear; stty -g > $WORK/before; env $* sh -c 'echo \$\$ > $WORK/pid; exec $HOSTCHECK'; echo \"rc=\$?\"; stty -g > $WORK/after"
}
run_hostcheck_at_24 -u TMUX XTERM_VERSION=XTerm379
wait_for '^Talven needs a terminal of 80 x 25; this one is 80 x 24\.$'
wait_for '^Make the window larger, or start xterm as: xterm -geometry 80x25$'
end=$(deadline 5)
until grep -qF $'\e[8;25;80t' "$WORK/sent"; do in_time "$end" || fail "xterm was not asked to grow"; sleep 0.05; done
T resize-window -x 80 -y 25
wait_for '^Talven host check'
T send-keys q
expect_exit 0
if grep -qF $'\e[8;24;80t' "$WORK/sent"; then fail "a size given back that was never taken"; fi

# tmux's own pane: the player is told how to make it larger; nothing asked.
start_shell tmux-256color
T resize-window -x 80 -y 24
T pipe-pane -o "cat > $WORK/sent2"
run_hostcheck_at_24
wait_for '^Talven needs a terminal of 80 x 25; this one is 80 x 24\.$'
wait_for '^Make the tmux pane larger'
if grep -qF $'\e[8;' "$WORK/sent2"; then fail "a tmux pane was asked to grow"; fi
kill -TERM "$(hostcheck_pid)"
expect_exit 143
echo PASS
