# The closing screen stays on the terminal after the program, with the shell
# prompt below it on row 18.
source "$(dirname "$0")/lib.sh"
for size in "80 25" "100 35"; do
  read -r cols rows <<<"$size"
  start_shell tmux-256color
  T resize-window -x "$cols" -y "$rows"
  type_line "clear; $HOSTCHECK"
  wait_for 'Talven host check'  # centred in the larger terminal
  T send-keys q
  wait_for '^PROMPT\$$'
  [[ $(row 4) == ' ┌──────'*'┐' ]] || fail "row 4: '$(row 4)'"
  [[ $(row 5) == ' │         The terminal check is over.'*'│' ]] || fail "row 5: '$(row 5)'"
  [[ $(row 14) == ' └──────'*'┘' ]] || fail "row 14: '$(row 14)'"
  [[ $(row 18) == 'PROMPT$' ]] || fail "prompt not on row 18: '$(row 18)'"
  # In the closing screen's colours: yellow on blue, the frame bright white.
  used=$(T capture-pane -p -e -S 4 -E 4 | sgr_colours | tr '\n' ' ')
  [[ $used == *"fg 231"* && $used == *"bg 19"* ]] || fail "closing colours: $used"
  done
echo PASS
