# Screen writes paced by the scan-line clock are shown as they happen, frame
# by frame, not only when the program next waits for a key.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color
run_hostcheck
T send-keys T
partial=0
end=$(deadline 10)
while in_time "$end"; do
  bar=$(T capture-pane -p -S 21 -E 21)
  if [[ $bar == █* && $bar != "$(printf '█%.0s' {1..80})" ]]; then partial=1; fi
  screen | grep -q '^paced:' && break
  sleep 0.05
done
wait_for '^paced: 31469 scan lines in [0-9]+ ms'
[[ $(T capture-pane -p -S 21 -E 21) == "$(printf '█%.0s' {1..80})" ]] || fail "bar not complete"
((partial)) || fail "the bar was never seen part drawn"
T send-keys q
expect_exit 0
echo PASS
