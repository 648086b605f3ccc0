# Below 80 x 25 a message says what is needed; made large enough again, the
# screen is back exactly as it was (keys typed blind meanwhile are dropped);
# larger, it is centred.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color
run_hostcheck
T resize-window -x 70 -y 20
wait_for '^Talven needs a terminal of 80 x 25; this one is 70 x 20\.$'
T send-keys a
T resize-window -x 79 -y 25
wait_for 'this one is 79 x 25\.'
T resize-window -x 80 -y 25
wait_for '^Talven host check'
wait_for '^key: none'
T send-keys b
wait_for '^key: char 0x62 scan 0x30 count 1'
T resize-window -x 100 -y 31
wait_for '^ {10}Talven host check'
wait_settled
read -r width height <<<"$(T display -p '#{pane_width} #{pane_height}')"
top=$(((height - 25) / 2)) left=$(((width - 80) / 2))
[[ $(row $((top + 1))) == "          Talven host check"* ]] || fail "not centred: '$(row $((top + 1)))'"
[[ $(row $((top + 3))) == "          "' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼'* ]] || fail "not centred: '$(row $((top + 3)))'"
[[ $(T display -p '#{cursor_x} #{cursor_y}') == "$((left + 5)) $((top + 22))" ]] ||
  fail "cursor: $(T display -p '#{cursor_x} #{cursor_y}')"
T resize-window -x 80 -y 25
wait_for '^Talven host check'
T send-keys q
expect_exit 0
echo PASS
