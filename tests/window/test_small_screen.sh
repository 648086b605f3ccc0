# A screen smaller than the picture (320 x 200): the window opens fitting the
# screen, not larger and off it, the picture shrunk whole into it, in the
# monitor's shape and with --pixel-perfect.
source "$(dirname "$0")/lib.sh"
command -v xwininfo >/dev/null || { echo "SKIP: xwininfo is not installed (Debian: x11-utils)"; exit 77; }
start_x 320x200

# placed: the window's left, top, width and height on the screen.
placed() {
  xwininfo -id "$WID" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}
# fits WIDTHxHEIGHT: the window has that size and lies on the screen.
fits() {
  local x y w h end
  end=$(deadline 10)
  until read -r x y w h < <(placed) && [[ ${w}x$h == "$1" ]]; do
    in_time "$end" || fail "the window is ${w}x$h, not $1"
    sleep 0.05
  done
  ((x >= 0 && y >= 0 && x + w <= 320 && y + h <= 200)) || fail "the window at $x,$y ${w}x$h is off the 320 x 200 screen"
}
colour() { xwd -id "$WID" -silent >"$WORK/shot.xwd" && "$SHOT" "$WORK/shot.xwd" --pixel="$1,$2"; }
# title_whole X Y: the title's window blue at X, Y (its row 3, blank inside,
# the middle column), where a picture laid out for the window's size has it.
title_whole() {
  local x=$1 y=$2 end
  end=$(deadline 20)
  until [[ $(colour "$x" "$y") == 0000AA ]]; do
    in_time "$end" || fail "no blue of the title at $x,$y: $(colour "$x" "$y")"
    sleep 0.05
  done
}

# Nine tenths of the screen, 4:3: 240 x 180; the title's row 3 (blank inside
# its window) at y 18.
start "$TALVEN" --window --sound=off
fits 240x180
title_whole 120 18
keep small-screen
close_window
expect_exit 0

# The dots' shape: 288 x 160, row 3 at y 18.
start "$TALVEN" --window --sound=off --pixel-perfect
fits 288x160
title_whole 144 18
close_window
expect_exit 0
echo PASS
