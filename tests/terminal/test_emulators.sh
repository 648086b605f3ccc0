# The terminal host in real terminal emulators on an X server of its own:
# urxvt and mlterm opened at 80 x 24 grow to 80 x 25, play (their keys reach
# the game, Ctrl+Right as urxvt sends it among them) and get their 80 x 24
# back, at a quit, at SIGTERM and after a crash; xterm with its default resources ignores the request
# and says what to do, and the game starts the moment the window is made
# 80 x 25; st's Insert reaches the game in transmit mode. What the program
# writes is read through script(1) between the emulator and the program.
# Skipped, with a line, where an emulator or a tool is missing.
set -euo pipefail
export LC_ALL=C.UTF-8
HOSTCHECK=$(realpath "${2:?usage: test_emulators.sh talven talven_hostcheck}")
for tool in Xvfb xdotool script stty; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (Debian: xvfb, xdotool, util-linux)"; exit 77; }
done
WORK=$(mktemp -d)
XVFB_PID= APP_PID=
cleanup() {
  [[ -n $APP_PID ]] && kill -KILL "$APP_PID" 2>/dev/null || true
  [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
screen() { tr '\r' '\n' <"$WORK/log" 2>/dev/null || true; }  # what the program wrote
fail() {
  echo "FAIL: $*" >&2
  [[ -f $WORK/log ]] && { echo "--- written ---" >&2; screen | tail -5 | cat -v >&2; }
  exit 1
}
source "$(dirname "$0")/../wait.sh"
WAIT_LIMIT=10

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB_PID=$!
end=$(deadline 20)
until [[ -s $WORK/display ]]; do in_time "$end" || fail "Xvfb did not start"; sleep 0.05; done
export DISPLAY=":$(head -1 "$WORK/display")"

# emulator NAME ARGS...: the emulator running the host check through script,
# the sizes before and after and the exit status in $WORK; up to the
# check's pid, its terminal in TTY and the emulator's window in WID.
emulator() {
  rm -f "$WORK"/{log,pid,rc,before,after}
  local inner="cd $WORK; stty size > before; script -q -f -e -c 'echo \$\$ > pid; exec $HOSTCHECK' log; echo \$? > rc; stty size > after"
  (cd "$WORK" && exec "$@" -e sh -c "$inner") >"$WORK/emulator.log" 2>&1 &
  APP_PID=$!
  local end=$(deadline 20)
  until [[ -s $WORK/pid ]]; do in_time "$end" || fail "$1 did not start: $(cat "$WORK/emulator.log")"; sleep 0.05; done
  TTY=$(readlink "/proc/$(cat "$WORK/pid")/fd/0")
  # All the windows found, then the first: head alone could end xdotool early.
  WID=$(timeout 10 xdotool search --sync --pid "$APP_PID") || fail "no window of $1"
  WID=${WID%%$'\n'*}
}
size_is() {
  local end=$(deadline 10)
  until [[ $(stty -F "$TTY" size 2>/dev/null) == "$1" ]]; do
    in_time "$end" || fail "the terminal is $(stty -F "$TTY" size), not $1"
    sleep 0.05
  done
}
# ended STATUS BEFORE [AFTER]: the check ended with STATUS, the terminal's
# size was BEFORE before it and AFTER (BEFORE) after it.
ended() {
  local end=$(deadline 10)
  until [[ -s $WORK/after ]]; do in_time "$end" || fail "the check did not end"; sleep 0.05; done
  [[ $(cat "$WORK/rc") == "$1" ]] || fail "exit status $(cat "$WORK/rc"), not $1"
  [[ $(cat "$WORK/before") == "$2" && $(cat "$WORK/after") == "${3:-$2}" ]] ||
    fail "size before $(cat "$WORK/before"), after $(cat "$WORK/after"), not $2 and ${3:-$2}"
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=
}

if command -v urxvt >/dev/null; then
  emulator urxvt -geometry 80x24
  size_is "25 80"
  wait_for 'Talven host check'
  if screen | grep -q 'needs a terminal'; then fail "urxvt: the message showed although it grew"; fi
  xdotool key --window "$WID" ctrl+Right
  wait_for 'char 0xE0 scan 0x74 count 1'
  xdotool type --window "$WID" q
  ended 0 "24 80"
  grep -qF $'\e[8;24;80t' "$WORK/log" || fail "urxvt: its size was not given back"
  # SIGTERM: the same way back.
  emulator urxvt -geometry 80x24
  size_is "25 80"
  wait_for 'Talven host check'
  kill -TERM "$(cat "$WORK/pid")"
  ended 143 "24 80"
  # A crash: the same, from what the fault's handler may do.
  emulator urxvt -geometry 80x24
  size_is "25 80"
  wait_for 'Talven host check'
  xdotool type --window "$WID" S
  ended 139 "24 80"
  echo "urxvt: grew, played, gave its size back"
else
  echo "SKIP (part): urxvt is not installed (Debian: rxvt-unicode)"
fi

# mlterm keeps a scrolling region across its growth: the page's must be
# set for the 25 rows, or its last row scrolls the page.
if command -v mlterm >/dev/null; then
  emulator mlterm -g 80x24
  size_is "25 80"
  wait_for 'Talven host check'
  grep -qF $'\e[1;25r' "$WORK/log" || fail "mlterm: no scrolling region of 25 rows"
  xdotool key --window "$WID" ctrl+Left
  wait_for 'char 0xE0 scan 0x73 count 1'
  kill -TERM "$(cat "$WORK/pid")"
  ended 143 "24 80"
  echo "mlterm: grew, played, gave its size back"
else
  echo "SKIP (part): mlterm is not installed (Debian: mlterm)"
fi

if command -v xterm >/dev/null; then
  emulator xterm -geometry 80x24
  wait_for 'Talven needs a terminal of 80 x 25; this one is 80 x 24\.$'
  wait_for '^Make the window larger, or start xterm as: xterm -geometry 80x25'
  [[ $(stty -F "$TTY" size) == "24 80" ]] || fail "xterm grew with its default resources"
  xdotool windowsize --usehints "$WID" 80 25
  size_is "25 80"
  wait_for 'Talven host check'
  kill -TERM "$(cat "$WORK/pid")"
  ended 143 "24 80" "25 80"  # the size the player chose stays
  echo "xterm: said what to do, started at 80 x 25"
else
  echo "SKIP (part): xterm is not installed (Debian: xterm)"
fi

st=$(command -v st || command -v stterm || true)
if [[ -n $st ]]; then
  emulator "$st" -g 80x25
  wait_for 'Talven host check'
  xdotool key --window "$WID" Insert
  wait_for 'char 0xE0 scan 0x52 count 1'
  kill -TERM "$(cat "$WORK/pid")"
  ended 143 "25 80"
  echo "st: Insert reached the game"
else
  echo "SKIP (part): st is not installed (Debian: stterm)"
fi
echo PASS
