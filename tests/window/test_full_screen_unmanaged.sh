# Full screen where the desktop has none: X with no window manager, and twm
# (which manages windows but does not do full screen). F11 makes the window
# the screen's size itself, the picture whole in it; the next F11 (and
# Alt+Enter likewise) gives back the window's size and place and exactly the
# picture it showed before.
source "$(dirname "$0")/lib.sh"
geometry() { xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: //p'; }
wait_geometry() {
  local end=$(deadline 10)
  until [[ $(geometry) == "$1" ]]; do
    in_time "$end" || fail "window size $(geometry), expected $1"
    sleep 0.05
  done
}
# picture NAME: the window's pixels now, as NAME.png (its size and every pixel).
picture() { xwd -id "$WID" -silent >"$WORK/$1.xwd" && "$SHOT" "$WORK/$1.xwd" --png="$WORK/$1.png" >/dev/null; }
origin() { xwininfo -id "$WID" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x "," y }'; }
# managed: twm has taken the window into a frame of its own.
managed() { ! xwininfo -id "$WID" -tree | grep -q '^ *Parent window id: .*(the root window)'; }
command -v xwininfo >/dev/null || { echo "SKIP: xwininfo is not installed (Debian: x11-utils)"; exit 77; }

# still: the host check told to blink nothing (N) and to hide its cursor (C),
# until seven pictures a tenth of a second apart are the same: longer than a
# blink's cycle, so that two pictures of the same screen are the same pixels.
still() {
  press N C
  local end=$(deadline 15) same=0
  picture last
  while ((same < 6)); do
    in_time "$end" || fail "the picture did not stand still"
    sleep 0.1
    picture now
    if cmp -s "$WORK/last.png" "$WORK/now.png"; then same=$((same + 1)); else same=0; fi
    mv "$WORK/now.png" "$WORK/last.png"
  done
}

# full_screen_and_back KEY: KEY makes the window the screen's size with the
# picture whole; KEY again gives back the size, the place and the picture.
full_screen_and_back() {
  local key=$1 size=$2 check=$3 place
  picture before
  place=$(origin)
  press "$key"
  wait_geometry 1280x720
  [[ $(origin) == 0,0 ]] || fail "the window at $(origin), not at the screen's corner"
  $check
  press "$key"
  wait_geometry "$size"
  [[ $(origin) == "$place" ]] || fail "the window came back at $(origin), not at $place"
  local end=$(deadline 10)
  until picture after && cmp -s "$WORK/before.png" "$WORK/after.png"; do
    in_time "$end" || fail "after $key twice the picture differs from the one before"
    sleep 0.05
  done
}
# The dots, whole and centred: the text reads from the screenshot.
dots_whole() {
  wait_for '^Talven host check'
  wait_for '^mode 3'
}
# 4:3 at the screen's height: 960 x 720 in the middle; the picture's row 12,
# column 5 has a blue background (its top rows at y 348, x 226), the bars black.
shape_whole() {
  local end=$(deadline 10)
  until picture full && [[ $("$SHOT" "$WORK/full.xwd" --pixel=226,348) == 0000AA ]]; do
    in_time "$end" || fail "no blue at 226,348: $("$SHOT" "$WORK/full.xwd" --pixel=226,348)"
    sleep 0.05
  done
  for at in 80,360 1200,360 159,700 1120,10; do
    [[ $("$SHOT" "$WORK/full.xwd" --pixel="$at") == 000000 ]] || fail "not black at $at"
  done
}

for manager in none twm; do
  start_x 1280x720
  if [[ $manager == twm ]]; then
    command -v twm >/dev/null || { echo "SKIP: twm is not installed (Debian: twm)"; exit 77; }
    twm >"$WORK/wm.log" 2>&1 &
    WM_PID=$!
  fi
  for look in --pixel-perfect ""; do
    # shellcheck disable=SC2086
    start "$WINDOWCHECK" $look
    if [[ $manager == twm ]]; then
      end=$(deadline 20)
      until managed; do
        in_time "$end" || fail "twm did not take the window"
        sleep 0.05
      done
      xdotool mousemove --window "$WID" 10 10  # twm's focus follows the pointer
      xdotool windowfocus --sync "$WID"
    fi
    if [[ $look == --pixel-perfect ]]; then
      wait_geometry 720x400
      wait_for '^Talven host check'
      still
      full_screen_and_back F11 720x400 dots_whole
      full_screen_and_back alt+Return 720x400 dots_whole
      keep "full-screen-$manager"
    else
      wait_geometry 720x540
      still
      full_screen_and_back F11 720x540 shape_whole
    fi
    close_window
    expect_exit 0
  done
  [[ -n $WM_PID ]] && kill "$WM_PID" 2>/dev/null
  WM_PID=
  kill "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
done
echo PASS
