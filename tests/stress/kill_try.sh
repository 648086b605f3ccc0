# One try of the kill test: a run of the real game that makes the table (a
# new file, or an entry in an old one), killed with SIGKILL at a random moment
# of a random phase; then the file must be one a run may leave. Writes one
# line "phase delay outcome leftovers" to $2/$1.
# Usage: kill_try.sh NUMBER RESULTS_FOLDER   (TALVEN in the environment)
source "$(dirname "$0")/../terminal/lib.sh" "$TALVEN" "$TALVEN"
number=$1 results=$2
RANDOM=$((number * 7919 + $$))
start_shell tmux-256color
old=-
if ((RANDOM % 2)); then
  old=$WORK.old
  /usr/bin/python3 - "$old" "$RANDOM" <<'PY'
import random, struct, sys
rng = random.Random(int(sys.argv[2]))
scores = sorted((rng.randint(-300, -1) for _ in range(10)), reverse=True)
table = b''.join(b'old' + b'01-01-2000' + struct.pack('<h', s) for s in scores)
open(sys.argv[1], 'wb').write(table + bytes(rng.randrange(256) for _ in range(rng.randint(0, 40))))
PY
  cp "$old" "$WORK/TALVEN.HGH"
fi
phases=(answer initials quit hand)
phase=${phases[$((RANDOM % 4))]}
delay_ms=$((RANDOM % 40))
pause() { sleep "$(printf '0.%03d' "$1")"; }

run_game
keys Space
if [[ $phase == hand ]]; then
  wait_for 'ENTER A GRID NUMBER'
  for k in $(seq 1 24); do keys "$k" Enter; done
  pause $((RANDOM % 1000))
else
  play_hand
  wait_for 'ADD TODAY.S SCORES TO|RECORD HIGH SCORES IN'
  keys y
  if [[ $phase == answer ]]; then
    pause "$delay_ms"
  else
    wait_for 'ENTER YOUR INITIALS|Hit H for HIDDEN mode|Hit R to replay'
    if screen | grep -q 'ENTER YOUR INITIALS'; then
      keys k i l
      wait_for '===> kil'
      keys Enter
      [[ $phase == initials ]] && pause "$delay_ms"
    fi
    if [[ $phase == quit ]]; then
      wait_for 'Hit H for HIDDEN mode|Hit R to replay'
      keys q
      pause "$delay_ms"
    fi
  fi
fi
kill -KILL "$(cat "$WORK/pid")" 2>/dev/null || true
wait_for '^rc=[0-9]+'
leftovers=$(find "$WORK" -maxdepth 1 -name '*.TMP' | wc -l)
outcome=$(/usr/bin/python3 "$(dirname "$0")/check_table.py" "$old" "$WORK/TALVEN.HGH" kil "$(date +%m-%d-%Y)") || {
  echo "try $number ($phase, ${delay_ms} ms): $outcome" >&2
  cp "$WORK/TALVEN.HGH" "$results/$number.bad" 2>/dev/null || true
  echo "$phase $delay_ms INVALID $leftovers" >"$results/$number"
  exit 1
}
[[ $(screen | grep -oE '^rc=[0-9]+' | tail -1) == rc=0 ]] && outcome="$outcome(ended)"
echo "$phase $delay_ms $outcome $leftovers" >"$results/$number"
[[ $old != - ]] && rm -f "$old"
exit 0
