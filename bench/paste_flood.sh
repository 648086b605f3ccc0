#!/usr/bin/env bash
# A paste flood at the board: MEGABYTES (5) of letters and digits pasted into
# the game in tmux, with the default sound (SDL's silent device). Prints the
# game's resident size before, its peak, and after, and how long it took to
# answer a key again: the keyboard buffer and the speaker's queue keep all
# three flat.
#   bench/paste_flood.sh [build/release/talven] [megabytes] [talven's options]
set -euo pipefail
TALVEN=$(realpath "${1:-build/release/talven}")
MEGABYTES=${2:-5}
SOUND=${3:-}  # --sound=off, say
SOCKET="talven-bench-$$"
WORK=$(mktemp -d)
trap 'tmux -L "$SOCKET" kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT
T() { tmux -L "$SOCKET" "$@"; }
wait_screen() {
  for _ in $(seq 600); do
    T capture-pane -p | grep -qE -- "$1" && return 0
    sleep 0.1
  done
  echo "paste_flood: timed out waiting for /$1/" >&2
  exit 1
}
kib() { awk -v f="$1" '$1 == f":" { print $2 }' "/proc/$pid/status"; }

T -f /dev/null new-session -d -x 80 -y 25 \
  "cd $WORK && env TERM=tmux-256color LANG=C.UTF-8 SDL_AUDIODRIVER=dummy sh -c 'echo \$\$ > $WORK/pid; exec $TALVEN $SOUND'"
for _ in $(seq 100); do [[ -s $WORK/pid ]] && break; sleep 0.05; done
pid=$(cat "$WORK/pid")
wait_screen 'SPACE BAR to skip the rules'
T send-keys Space
wait_screen 'ENTER A GRID NUMBER'
T send-keys z  # one refusal, so that the speaker is open before the measure
sleep 0.5
before=$(kib VmRSS)
# Letters the board refuses (each a melody) and digits that make numbers
# out of range; no line end, so no card is placed.
/usr/bin/python3 -c "
import sys
sys.stdout.buffer.write(b'abc9876xyz' * ($MEGABYTES * 1048576 // 10))" >"$WORK/paste"
T load-buffer "$WORK/paste"
start=$(date +%s.%N)
T paste-buffer
# Answering again: the entry emptied and a 1 typed shows at once (the keys
# go again until the paste's last bytes are read and the buffer has room).
for _ in $(seq 1200); do
  T send-keys BSpace BSpace 1
  sleep 0.1
  T capture-pane -p | grep -qE 'ENTER A GRID NUMBER -> *1 *$' && break
done
took=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
# Then until the game is idle: no processor time spent in half a second.
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
last=-1
for _ in $(seq 600); do
  now=$(ticks)
  [[ $now == "$last" ]] && break
  last=$now
  sleep 0.5
done
after=$(kib VmRSS)
peak=$(kib VmHWM)
echo "a paste of $MEGABYTES MB at the board: resident $before KiB before, $after KiB after, peak $peak KiB;" \
  "the game answered again ${took} s after the paste began"
