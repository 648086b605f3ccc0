# Shared by the window tests: a private Xvfb server (a free display number of
# its own, so tests can run side by side), the program started in a folder of
# its own, its window found, typed at and read back from screenshots.
# Usage from a test: source lib.sh "$@"
#   (arguments: talven, talven_windowcheck, talven_window_shot, talven_xclose
#   or "", talven_recording or "")
set -euo pipefail
export LC_ALL=C.UTF-8  # for this script: strings count characters

# A test that needs no display sets WINDOW_TEST_NO_X=1 before sourcing this.
if [[ -z ${WINDOW_TEST_NO_X:-} ]]; then
  for tool in Xvfb xdotool xwd; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (Debian: xvfb, xdotool, x11-apps)"
      exit 77
    fi
  done
fi

TALVEN=$(realpath "${1:?usage: test.sh talven talven_windowcheck talven_window_shot [talven_xclose]}")
WINDOWCHECK=$(realpath "$2")
SHOT=$(realpath "$3")
XCLOSE=${4:+$(realpath "$4")}
RECORDING_TOOL=${5:+$(realpath "$5")}
WORK=$(mktemp -d)
XVFB_PID=
WM_PID=
APP_PID=
WID=
LOOK=vga

cleanup() {
  [[ -n $APP_PID ]] && kill -KILL "$APP_PID" 2>/dev/null || true
  [[ -n $WM_PID ]] && kill "$WM_PID" 2>/dev/null || true
  [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null || true
  [[ -n $XVFB_PID ]] && wait "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [[ -n $WID ]] && shot_text >"$WORK/last" 2>/dev/null; then
    echo "--- window ---" >&2
    cat "$WORK/last" >&2
  fi
  [[ -s $WORK/app.err ]] && { echo "--- stderr ---" >&2; cat "$WORK/app.err" >&2; }
  exit 1
}

# start_x [WIDTHxHEIGHT]: an X server of our own (another one after the one
# before ended); DISPLAY names it. -noreset: left without clients, as when the
# game has closed its window and not yet opened its message box, the server
# would reset and refuse connections for a moment, as a desktop's never does.
start_x() {
  local size=${1:-1024x768}
  rm -f "$WORK/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  local end=$(deadline 20)
  while [[ ! -s $WORK/display ]]; do
    in_time "$end" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb ended: $(cat "$WORK/xvfb.log")"
    sleep 0.05
  done
  export DISPLAY=":$(head -1 "$WORK/display")"
}

# start_wm: a window manager on the server (for what only one does, such as
# full screen); the test is skipped without one.
start_wm() {
  command -v openbox >/dev/null || { echo "SKIP: no window manager to test with (Debian: openbox)"; exit 77; }
  command -v xprop >/dev/null || { echo "SKIP: xprop is not installed (Debian: x11-utils)"; exit 77; }
  openbox --sm-disable --config-file /dev/null >"$WORK/wm.log" 2>&1 &
  WM_PID=$!
  local end=$(deadline 20)
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    in_time "$end" || fail "the window manager did not start: $(cat "$WORK/wm.log")"
    sleep 0.05
  done
}

# start PROGRAM ARGS...: runs it in $WORK, its window's id in WID, focused.
start() {
  (cd "$WORK" && exec "$@") </dev/null >"$WORK/app.out" 2>"$WORK/app.err" &
  APP_PID=$!
  WID=$(timeout 20 xdotool search --sync --onlyvisible --name '^Talven$' | head -1) || fail "no window appeared"
  xdotool windowfocus --sync "$WID"
}

# expect_exit STATUS: the program ends with STATUS.
expect_exit() {
  local end=$(deadline 20) rc=0
  while kill -0 "$APP_PID" 2>/dev/null; do
    in_time "$end" || fail "the program did not end"
    sleep 0.05
  done
  wait "$APP_PID" || rc=$?
  APP_PID=
  WID=
  [[ $rc == "$1" ]] || fail "expected exit status $1, got $rc"
}

# press KEYS...: xdotool key names, to the focused window.
press() { xdotool key --delay 15 "$@"; }

# The screen the window shows: 25 rows of text, an empty line, 25 rows of
# attributes (talven_window_shot).
shot_text() {
  xwd -id "$WID" -silent >"$WORK/shot.xwd" 2>/dev/null && "$SHOT" "$WORK/shot.xwd" --look="$LOOK" "$@"
}
screen() { shot_text | sed -n 1,25p; }
row() { shot_text | sed -n "${1}p"; }                     # 1-based
attr() { shot_text | sed -n "$((26 + $1))p" | cut -c "$((2 * $2 - 1))-$((2 * $2))"; }  # row, column, 1-based

# keep NAME: the window as NAME.png in TALVEN_PICTURE_DIR, for a person.
keep() {
  [[ -n ${TALVEN_PICTURE_DIR:-} ]] && shot_text --png="$TALVEN_PICTURE_DIR/$1.png" >/dev/null || true
}

WAIT_LIMIT=15
source "$(dirname "${BASH_SOURCE[0]}")/../wait.sh"

# wait_settled: until three screenshots in a row are the same.
wait_settled() {
  local limit=${1:-15} last="" same=0 now
  local end=$(deadline "$limit")
  while in_time "$end"; do
    now=$(shot_text | md5sum)
    if [[ $now == "$last" ]]; then
      same=$((same + 1))
      ((same >= 2)) && return 0
    else
      same=0
      last=$now
    fi
    sleep 0.05
  done
  fail "the window did not settle"
}

# --- The game -------------------------------------------------------------

source "$(dirname "${BASH_SOURCE[0]}")/../table.sh"

# What the window saw last, for the tests (TALVEN_WINDOW_LOG): the screen as
# last shown and the message box's title and text.
export TALVEN_WINDOW_LOG=$WORK/window.log
# last_screen: the screen the window showed last, 25 rows.
last_screen() { sed -n '/^--- screen$/,/^--- /p' "$TALVEN_WINDOW_LOG" | sed -e '1d' -e '/^--- /d'; }
# message_box: the message box's title line and text, nothing without one.
message_box() { sed -n '/^--- message box: /,$p' "$TALVEN_WINDOW_LOG"; }

# box_filled K: box K of the board holds a card (face up, or hidden: its
# frame shows either way).
box_filled() {
  local k=$1 line
  line=$(row $((3 + 4 * ((k - 1) / 5))))
  [[ ${line:$((5 + 8 * ((k - 1) % 5))):5} == '┌───┐' ]]
}

# place_cards: the box numbers 1 to 24 of a hand, each with Enter, as a person
# types them: the PC's keyboard buffer holds 15 keys, so after every fourth
# card the next waits until the game has placed it.
place_cards() {
  local k end
  for k in $(seq 1 24); do
    # shellcheck disable=SC2046
    press $(echo "$k" | sed 's/./& /g') Return
    if ((k % 4 == 0)); then
      end=$(deadline "$WAIT_LIMIT")
      until box_filled "$k"; do
        in_time "$end" || fail "card $k was not placed"
        sleep 0.02
      done
    fi
  done
}

# to_initials: from the title screen, a first hand played to the end, the
# all-time table taken into use, up to the initials of its new entry (a table
# of scores below 0 takes any hand).
to_initials() {
  press space
  wait_for 'ENTER A GRID NUMBER'
  place_cards
  wait_for 'LAST CARD'
  press space
  wait_for 'TOTAL SCORE'
  press k
  wait_for 'HIT Y OR N'
  press y
  wait_for 'ENTER YOUR INITIALS'
}

# close_window: as a window manager's close button.
close_window() {
  [[ -n $XCLOSE ]] || { echo "SKIP: talven_xclose not built (libx11-dev)"; exit 77; }
  "$XCLOSE" "$WID"
}
