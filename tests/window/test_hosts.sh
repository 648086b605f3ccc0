# Which host a run gets, and the looks of the window: started without a
# terminal but with a display, talven opens its window by itself; --window
# without any display says why it cannot; --mono shows the MDA's 9 x 14 font
# at 720 x 350 on a green phosphor, --font=cga the 8 x 8 font at 640 x 400.
source "$(dirname "$0")/lib.sh"

help=$("$TALVEN" --help)
[[ $help == *'--window'* && $help == *'--pixel-perfect'* && $help == *'--phosphor'* ]] || fail "--help: $help"
[[ $help != *'this build has no window'* ]] || fail "--help says there is no window"

rc=0
err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$TALVEN" --window 2>&1 </dev/null) || rc=$?
((rc == 2)) || fail "--window without a display: status $rc"
grep -q '^talven: cannot open a window' <<<"$err" || fail "--window without a display: '$err'"

start_x
geometry() { xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: //p'; }

# No option, no terminal, a display: the window, at the monitor's shape.
start "$TALVEN" --sound=off
[[ $(geometry) == 720x540 ]] || fail "window size: $(geometry)"
[[ $(xdotool getwindowname "$WID") == Talven ]] || fail "title: $(xdotool getwindowname "$WID")"
close_window
expect_exit 0

start "$TALVEN" --mono --pixel-perfect --sound=off
LOOK=mda
[[ $(geometry) == 720x350 ]] || fail "monochrome window size: $(geometry)"
wait_for 'SPACE BAR to skip the rules'
keep window-mono
xwd -id "$WID" -silent >"$WORK/mono.xwd"
colours=$("$SHOT" "$WORK/mono.xwd" --colours | tr '\n' ' ')
[[ $colours == '000000 20B020 70FF70 ' ]] || fail "not green on black: $colours"
close_window
expect_exit 0

start "$TALVEN" --font=cga --pixel-perfect --sound=off
LOOK=cga
[[ $(geometry) == 640x400 ]] || fail "CGA window size: $(geometry)"
wait_for 'SPACE BAR to skip the rules'
keep window-cga
close_window
expect_exit 0
echo PASS
