# The display going away while the initials of a new entry are typed ends
# the run as a quit does: the X server killed (the connection breaks inside
# Xlib), or the window destroyed from outside (xdotool windowclose). The
# letters typed so far are on the disk, the process ends cleanly with status
# 1, and standard error says what happened, in its own words only.
source "$(dirname "$0")/lib.sh"

cases=(
  "server killed|talven: the display went away|--sound=speaker"
  "window destroyed|talven: the window was destroyed from outside|--sound=off"
)
for c in "${cases[@]}"; do
  IFS='|' read -r what said sound <<<"$c"
  start_x
  blank_table "$WORK/TALVEN.HGH" -5
  SDL_AUDIODRIVER=dummy start "$TALVEN" --window --pixel-perfect "$sound"
  wait_for 'SPACE BAR to skip the rules'
  to_initials
  press a b
  wait_for '===> ab'
  if [[ $what == 'server killed' ]]; then
    kill "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  else
    xdotool windowclose "$WID"
  fi
  expect_exit 1
  [[ $(first_entry "$WORK/TALVEN.HGH") =~ ^'ab |'[0-9]{2}-[0-9]{2}-[0-9]{4}'|' ]] ||
    fail "$what: the letters typed were not kept: $(table "$WORK/TALVEN.HGH")"
  [[ $(cat "$WORK/app.err") == "$said" ]] || fail "$what: standard error: $(cat "$WORK/app.err")"
  if [[ -n $XVFB_PID ]]; then
    kill "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
done
echo PASS
