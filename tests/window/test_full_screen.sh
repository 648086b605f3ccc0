# Full screen, which a window manager carries out: F11 and Alt+Enter switch
# the window to the whole (16:9) screen and back, the picture centred in it
# (whole dots with --pixel-perfect, 4:3 filling the screen's height between
# black bars otherwise), and the program sees neither key.
source "$(dirname "$0")/lib.sh"
start_x 1280x720
start_wm

geometry() { xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: //p'; }
wait_geometry() {
  local end=$(deadline 10)
  until [[ $(geometry) == "$1" ]]; do
    in_time "$end" || fail "window size $(geometry), expected $1"
    sleep 0.05
  done
}

start "$WINDOWCHECK" --pixel-perfect
wait_for '^Talven host check'
wait_geometry 720x400
press F11
wait_geometry 1280x720
wait_for '^Talven host check'  # the dots, centred
keep window-full-screen
press alt+Return
wait_geometry 720x400
wait_for '^Talven host check'
press 7
wait_for '^key: char 0x37 scan 0x08 count 1 '  # the first key the program saw
press q
wait_for 'The window check is over\.'
press space
expect_exit 0

# The monitor's shape: 4:3 fills the screen's height, black bars beside it.
start "$WINDOWCHECK"
wait_geometry 720x540
press F11
wait_geometry 1280x720
colour() { "$SHOT" "$WORK/full.xwd" --pixel="$1,$2"; }
# 960 x 720 in the middle: 160 black columns either side; the picture's row
# 12, column 5 has a blue background (its top rows at y 348, x 226), once the
# window has been drawn at its new size.
end=$(deadline 10)
until xwd -id "$WID" -silent >"$WORK/full.xwd" && [[ $(colour 226 348) == 0000AA ]]; do
  in_time "$end" || fail "no blue at 226,348: $(colour 226 348)"
  sleep 0.05
done
for at in 80,360 1200,360 159,700 1120,10; do
  [[ $(colour "${at%,*}" "${at#*,}") == 000000 ]] || fail "not black at $at: $(colour "${at%,*}" "${at#*,}")"
done
press alt+Return
wait_geometry 720x540
close_window
expect_exit 0
echo PASS
