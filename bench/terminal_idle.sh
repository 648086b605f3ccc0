#!/usr/bin/env bash
# CPU used by the terminal host while it waits for a key, ten seconds with a
# blinking cell on the screen and ten without, and its peak memory. Runs the
# host check in a private tmux server.
#   bench/terminal_idle.sh [build/release/tests/talven_hostcheck] [seconds]
set -euo pipefail
HOSTCHECK=$(realpath "${1:-build/release/tests/talven_hostcheck}")
SECONDS_EACH=${2:-10}
SOCKET="talven-bench-$$"
WORK=$(mktemp -d)
trap 'tmux -L "$SOCKET" kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT

tmux -L "$SOCKET" -f /dev/null new-session -d -x 80 -y 25 \
  "env TERM=tmux-256color LANG=C.UTF-8 sh -c 'echo \$\$ > $WORK/pid; exec $HOSTCHECK'"
for _ in $(seq 100); do [[ -s $WORK/pid ]] && break; sleep 0.05; done
pid=$(cat "$WORK/pid")
sleep 1
hz=$(getconf CLK_TCK)

# utime + stime of the process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# Voluntary context switches: how often the process woke up.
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

measure "waiting, a cell blinking"
tmux -L "$SOCKET" send-keys N  # the host check stops its blinking
sleep 0.5
measure "waiting, nothing blinking"
tmux -L "$SOCKET" send-keys T  # one second of paced drawing
sleep 2
echo "peak memory (VmHWM): $(awk '/VmHWM/ { print $2, $3 }' "/proc/$pid/status")"
tmux -L "$SOCKET" send-keys q
