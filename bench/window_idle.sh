#!/usr/bin/env bash
# The window host under a private Xvfb: the time from starting the program to
# its first frame in the window, CPU while it waits for a key (ten seconds each
# with text and cursor blinking, the cursor alone, nothing blinking), its peak
# memory and how long a second of the scan-line clock takes on the screen; then
# the start and memory of the game's title screen. SDL_RENDER_DRIVER chooses
# the renderer (Xvfb has no graphics card: OpenGL is Mesa's software one).
#   bench/window_idle.sh [build/release] [seconds]
set -euo pipefail
BUILD=$(realpath "${1:-build/release}")
SECONDS_EACH=${2:-10}
WINDOWCHECK=$BUILD/tests/window/talven_windowcheck
SHOT=$BUILD/tests/window/talven_window_shot
TALVEN=$BUILD/talven
WORK=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$WORK"' EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 400); do [[ -s $WORK/display ]] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$WORK/display")"
hz=$(getconf CLK_TCK)

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# start PROGRAM ARGS: runs it; pid in $pid, window in $wid, the milliseconds
# from the start to the window's first frame (its first pixel not black, seen
# by screenshots as fast as they can be taken) in $first_ms.
start() {
  local t0
  t0=$(now_ms)
  (cd "$WORK" && exec "$@") </dev/null >/dev/null 2>&1 &
  pid=$!
  pids+=("$pid")
  wid=""
  until [[ -n $wid ]]; do wid=$(xdotool search --onlyvisible --name '^Talven$' 2>/dev/null | head -1) || true; done
  until xwd -id "$wid" -silent >"$WORK/shot.xwd" 2>/dev/null && [[ $("$SHOT" "$WORK/shot.xwd" --colours | wc -l) -gt 1 ]]; do :; done
  first_ms=$(($(now_ms) - t0))
  xdotool windowfocus --sync "$wid"
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
wakeups() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/status"; }
measure() {
  local before after woke
  before=$(cpu_ticks)
  woke=$(wakeups)
  sleep "$SECONDS_EACH"
  after=$(cpu_ticks)
  echo "$1: $((after - before)) ticks of 1/$hz s CPU in $SECONDS_EACH s" \
    "($(awk -v t=$((after - before)) -v hz="$hz" -v s="$SECONDS_EACH" 'BEGIN { printf "%.3f%%", 100 * t / hz / s }')," \
    "$(($(wakeups) - woke)) wakeups)"
}
peak() { awk '/VmHWM/ { print $2, $3 }' "/proc/$pid/status"; }
stop() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

start "$WINDOWCHECK"
echo "host check: first frame $first_ms ms after the start"
sleep 1
measure "waiting, a word and the cursor blinking"
xdotool key N  # the host check stops its word's blinking
sleep 0.5
measure "waiting, the cursor blinking"
xdotool key C  # and hides the cursor
sleep 0.5
measure "waiting, nothing blinking"
xdotool key T  # one second of paced drawing, 70 frames
sleep 2
echo "host check: peak memory (VmHWM) $(peak)"
stop

# The paced second, read from the window (dot for dot, so that it can be read).
start "$WINDOWCHECK" --pixel-perfect
xdotool key T
sleep 2
xwd -id "$wid" -silent >"$WORK/shot.xwd"
echo "host check: $("$SHOT" "$WORK/shot.xwd" | grep -o 'paced: .* ms')"
stop

start "$TALVEN" --window --sound=off
echo "game: first frame $first_ms ms after the start"
sleep 3
echo "game at its title screen: peak memory (VmHWM) $(peak)"
stop
