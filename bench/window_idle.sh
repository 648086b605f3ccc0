#!/usr/bin/env bash
# The window host under a private Xvfb (1920 x 1080, with openbox when it is
# installed), each figure beside the same figure of a reference measured in
# the same run (bench/window_reference.cpp: the least a window can do for the
# same picture, a CPU drawing pushed as the changed rectangles only):
# - CPU and wakeups of the game itself, `talven --window`, while its hidden
#   hand waits for a box number with the banner blinking (the game's own
#   blinking screen, reached by playing a hand), at full screen, 400 x 300,
#   720 x 540 and 1000 x 750: the program's (every thread's time on a CPU,
#   every thread's voluntary context switches) and the X server's; then its
#   board with nothing blinking;
# - key to picture (bench/key_probe.cpp) at 720 x 540, and a second of paced
#   drawing, of the host check (talven_windowcheck), which echoes every key;
# - start to the first frame and peak memory, of the game and the host check.
# SDL_FRAMEBUFFER_ACCELERATION=opengl (or another of SDL's renderers) measures
# the window drawn through that renderer instead of the X server's own image.
#   bench/window_idle.sh [build/release] [seconds]
# WINDOW_SIZES="400x300 ..." measures at other sizes (full screen is added).
set -euo pipefail
export LC_ALL=C.UTF-8  # strings count characters
BUILD=$(realpath "${1:-build/release}")
SECONDS_EACH=${2:-10}
WINDOWCHECK=$BUILD/tests/window/talven_windowcheck
SHOT=$BUILD/tests/window/talven_window_shot
REFERENCE=$BUILD/bench/talven_window_reference
PROBE=$BUILD/bench/talven_key_probe
TALVEN=$BUILD/talven
for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "window_idle: $tool is not installed, skipped"; exit 0; }
done
[[ -x $REFERENCE ]] || { echo "window_idle: no $REFERENCE (a build without the window), skipped"; exit 0; }
WORK=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$WORK"' EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$WORK/display" 2>/dev/null &
xvfb=$!
pids+=("$xvfb")
for _ in $(seq 400); do [[ -s $WORK/display ]] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$WORK/display")"
wm=no
if command -v openbox >/dev/null; then
  openbox --sm-disable --config-file /dev/null >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { wm=yes; break; }
    sleep 0.05
  done
fi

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
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
}
stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
size_to() {  # WIDTHxHEIGHT or full
  if [[ $1 == full ]]; then
    xdotool key F11
  else
    xdotool windowsize --sync "$wid" "${1%x*}" "${1#*x}" 2>/dev/null || xdotool windowsize "$wid" "${1%x*}" "${1#*x}"
  fi
  sleep 1
}

# Nanoseconds on a CPU and voluntary context switches, summed over a
# process's threads.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { printf "%.0f\n", s }'; }
# measure: the program's CPU (%), its wakeups a second and the X server's CPU
# (%) over SECONDS_EACH, in $cpu, $woke, $xcpu.
measure() {
  local c0 w0 x0 t0 c1 w1 x1 t1
  c0=$(cpu_ns "$pid") w0=$(switches "$pid") x0=$(cpu_ns "$xvfb") t0=$(date +%s%N)
  sleep "$SECONDS_EACH"
  kill -0 "$pid" 2>/dev/null || { echo "window_idle: the program measured ended" >&2; exit 1; }
  c1=$(cpu_ns "$pid") w1=$(switches "$pid") x1=$(cpu_ns "$xvfb") t1=$(date +%s%N)
  cpu=$(awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.3f", 100 * c / t }')
  woke=$(awk -v w=$((w1 - w0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.1f", w * 1e9 / t }')
  xcpu=$(awk -v c=$((x1 - x0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.3f", 100 * c / t }')
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
peak() { awk '/VmHWM/ { print $2 }' "/proc/$pid/status"; }

# The game's screen as a person reads it, at full screen: the 4:3 picture at
# 1440 x 1080 keeps the middle pixel of every dot its own.
game_text() { xwd -id "$wid" -silent >"$WORK/game.xwd" 2>/dev/null && "$SHOT" "$WORK/game.xwd" --shape; }
wait_game() {
  local end=$((SECONDS + 30))
  until game_text | grep -qE -- "$1"; do
    ((SECONDS < end)) || { echo "window_idle: the game did not show /$1/" >&2; exit 1; }
    sleep 0.05
  done
}
press() { xdotool key --delay 15 "$@"; }
geometry() { xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p'; }

read -r -a sizes <<<"${WINDOW_SIZES:-400x300 720x540 1000x750}"
sizes=(full "${sizes[@]}")

# The game, from its start: a hand played to its end, then a hidden hand,
# whose banner blinks while it waits for a box number.
start "$TALVEN" --window --sound=off
game_first=$first_ms
sleep 1
game_title_peak=$(peak)
xdotool key F11
wait_game 'SPACE BAR to skip the rules'
press space
wait_game 'ENTER A GRID NUMBER'
# Four cards ahead at most: the keyboard buffer holds 15 keys.
for k in $(seq 1 24); do
  # shellcheck disable=SC2046
  press $(echo "$k" | sed 's/./& /g') Return
  if ((k % 4 == 0)); then
    end=$((SECONDS + 30))
    until line=$(game_text | sed -n "$((3 + 4 * ((k - 1) / 5)))p") &&
      [[ ${line:$((5 + 8 * ((k - 1) % 5))):5} == '┌───┐' ]]; do
      ((SECONDS < end)) || { echo "window_idle: card $k was not placed" >&2; exit 1; }
      sleep 0.05
    done
  fi
done
wait_game 'LAST CARD'
press space
wait_game 'TOTAL SCORE'
press k
wait_game 'HIT Y OR N'
press n
wait_game 'Hit H for HIDDEN mode'
press h
wait_game 'HIDDEN MODE'
declare -A game
for size in "${sizes[@]}"; do
  if [[ $size != full ]]; then
    if [[ $(geometry) == 1920x1080 ]]; then
      xdotool key F11
      for _ in $(seq 100); do [[ $(geometry) != 1920x1080 ]] && break; sleep 0.05; done
    fi
    size_to "$size"
  else
    sleep 1
  fi
  measure
  game[$size]="$cpu $woke $xcpu"
done
# The same board with nothing blinking: the banner's hand given up (X), a
# new hand's board waits with nothing on it that blinks.
press x
sleep 1
measure
still="$cpu% CPU, $woke wakeups/s (X $xcpu%)"
game_peak=$(peak)
stop

echo "the game (talven --window) while its hidden hand's banner blinks, ${SECONDS_EACH} s each (CPU of the program, wakeups a second, CPU of the X server)"
printf '  %-10s %-30s %-30s %s\n' size talven reference "ratio CPU, wakeups"
for size in "${sizes[@]}"; do
  if [[ $size == full ]]; then start "$REFERENCE" 1920 1080 --full-screen --game; else start "$REFERENCE" "${size%x*}" "${size#*x}" --game; fi
  sleep 1
  measure
  stop
  read -r t_cpu t_woke t_x <<<"${game[$size]}"
  printf '  %-10s %-30s %-30s %s\n' "$size" "$t_cpu% $t_woke/s (X $t_x%)" "$cpu% $woke/s (X $xcpu%)" \
    "$(ratio "$t_cpu" "$cpu"), $(ratio "$t_woke" "$woke")"
done
echo "the game at 1000x750 with nothing blinking (a new hand's board): $still"

# The host check echoes every key: key to picture, and its paced second.
start "$WINDOWCHECK"
check_first=$first_ms
size_to 720x540
if [[ -x $PROBE ]]; then
  t_keys=$("$PROBE" "$wid" 50)
fi
xdotool key T  # one second of paced drawing, 70 frames
sleep 2
check_peak=$(peak)
stop
start "$REFERENCE" 720 540
ref_first=$first_ms
if [[ -x $PROBE ]]; then
  r_keys=$("$PROBE" "$wid" 50)
  echo "key to picture at 720x540 (the host check): talven $t_keys; reference $r_keys; ratio of medians" \
    "$(ratio "${t_keys%% ms*}" "${r_keys%% ms*}")"
else
  echo "key to picture: no talven_key_probe (libx11-dev), skipped"
fi
sleep 1
ref_peak=$(peak)
stop

# The paced second, read from the window (dot for dot, so that it can be read).
start "$WINDOWCHECK" --pixel-perfect
xdotool key T
sleep 2
xwd -id "$wid" -silent >"$WORK/shot.xwd"
echo "host check: $("$SHOT" "$WORK/shot.xwd" | grep -o 'paced: .* ms')"
stop

echo "start to first frame: game $game_first ms, host check $check_first ms; reference $ref_first ms;" \
  "ratio $(ratio "$game_first" "$ref_first")"
echo "peak memory (VmHWM): game $game_title_peak kB at its title, $game_peak kB after two hands;" \
  "host check $check_peak kB; reference $ref_peak kB; ratio $(ratio "$game_peak" "$ref_peak")"
