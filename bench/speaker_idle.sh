#!/usr/bin/env bash
# CPU used by `talven` while it waits for a key at the title screen, with the
# speaker's device open (paused, nothing to play) on SDL's dummy and disk
# drivers, against the bell (no device at all). utime + stime of every thread
# over the same seconds, and how often its threads woke.
#   bench/speaker_idle.sh [build/release/talven] [seconds]
set -euo pipefail
TALVEN=$(realpath "${1:-build/release/talven}")
SECONDS_EACH=${2:-10}
SOCKETS=()
WORK=$(mktemp -d)
cleanup() {
  local s
  for s in "${SOCKETS[@]}"; do tmux -L "$s" kill-server 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
hz=$(getconf CLK_TCK)

# utime + stime of the whole process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Voluntary context switches of all its threads: how often they woke up.
wakeups() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }

measure() {
  local what=$1
  shift
  rm -f "$WORK/pid"
  local socket="talven-bench-speaker-$$-${#SOCKETS[@]}"
  SOCKETS+=("$socket")
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
    "cd $WORK && env TERM=tmux-256color LANG=C.UTF-8 $* sh -c 'echo \$\$ > $WORK/pid; exec $TALVEN $what'"
  for _ in $(seq 100); do [[ -s $WORK/pid ]] && break; sleep 0.05; done
  local pid
  pid=$(cat "$WORK/pid")
  sleep 1  # the title screen is up and waits for a key
  local before woke after threads
  before=$(cpu_ticks "$pid")
  woke=$(wakeups "$pid")
  sleep "$SECONDS_EACH"
  after=$(cpu_ticks "$pid")
  threads=$(ls /proc/"$pid"/task | wc -l)
  echo "$what $*: $((after - before)) ticks of 1/$hz s CPU in $SECONDS_EACH s" \
    "($(awk -v t=$((after - before)) -v hz="$hz" -v s="$SECONDS_EACH" 'BEGIN { printf "%.3f%%", 100 * t / hz / s }')," \
    "$(($(wakeups "$pid") - woke)) wakeups, $threads threads)"
  tmux -L "$socket" kill-server
}

measure --sound=bell
measure --sound=speaker SDL_AUDIODRIVER=dummy
measure --sound=speaker SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
