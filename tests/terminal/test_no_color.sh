# NO_COLOR, or a terminal without colours: monochrome display (video mode 7)
# with the monochrome monitor's renditions.
source "$(dirname "$0")/lib.sh"

check_mono() {
  wait_for '^mode 7'
  local sgr
  sgr=$(screen_sgr | sgr_colours | sort -u | tr '\n' ' ')
  [[ $sgr != *fg* && $sgr != *bg* && $sgr != *ansi* ]] || fail "colours sent: $sgr"
  local line
  line=$(T capture-pane -p -e -S 15 -E 15)
  grep -qE $'\e\\[([0-9;]*;)?1(;[0-9;]*)?mBRIGHT' <<<"$line" || fail "BRIGHT not bold: $(cat -v <<<"$line")"
  grep -qE $'\e\\[([0-9;]*;)?7(;[0-9;]*)?mREVERSE' <<<"$line" || fail "REVERSE not reverse: $(cat -v <<<"$line")"
  grep -qE $'\e\\[([0-9;]*;)?4(;[0-9;]*)?mUNDER' <<<"$line" || fail "UNDER not underlined: $(cat -v <<<"$line")"
  [[ $(row 16) == "NORMAL    BRIGHT    REVERSE   UNDER"* ]] || fail "row 16: $(row 16)"
  row 16 | grep -q HIDDEN && fail "black on black shown"
  T send-keys q
  expect_exit 0
}

start_shell tmux-256color
run_hostcheck NO_COLOR=1
check_mono
run_hostcheck NO_COLOR=
wait_for '^mode 3'
T send-keys q
expect_exit 0

start_shell vt100
run_hostcheck
check_mono
echo PASS
