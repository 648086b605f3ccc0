# One try of the kill test: a run of the real game that makes the table (a
# new file, or an entry in an old one), killed with SIGKILL at a random moment
# of a random phase; then the file must be one a run may leave. The old file
# is of a random kind, so that both ways of a save are struck: the table
# alone (saved by a rename), with bytes past it or with a second name (saved
# in place). Writes one line "phase kind moment outcome leftovers" to $2/$1.
# Usage: kill_try.sh NUMBER RESULTS_FOLDER SEED   (TALVEN in the environment)
source "$(dirname "$0")/../terminal/lib.sh" "$TALVEN" "$TALVEN"
number=$1 results=$2 seed=${3:-0}
# The same seed and number make the same choices (the moment of the kill
# itself still falls where the machine's timing puts it).
RANDOM=$(((seed + number * 7919) % 2147483647))
start_shell tmux-256color
old=-
kinds=(none table tail link)
kind=${kinds[$((RANDOM % 4))]}
if [[ $kind != none ]]; then
  old=$WORK/old-table  # in the test's folder, which goes however the try ends
  tail=0
  [[ $kind == tail ]] && tail=$((1 + RANDOM % 40))
  /usr/bin/python3 - "$old" "$RANDOM" "$tail" <<'PY'
import random, struct, sys
rng = random.Random(int(sys.argv[2]))
scores = sorted((rng.randint(-300, -1) for _ in range(10)), reverse=True)
table = b''.join(b'old' + b'01-01-2000' + struct.pack('<h', s) for s in scores)
open(sys.argv[1], 'wb').write(table + bytes(rng.randrange(256) for _ in range(int(sys.argv[3]))))
PY
  cp "$old" "$WORK/TALVEN.HGH"
  [[ $kind == link ]] && ln "$WORK/TALVEN.HGH" "$WORK/BACKUP.HGH"
fi
phases=(answer initials quit hand)
phase=${phases[$((RANDOM % 4))]}
# The moment: up to 40 ms after the key, or (half of the tries) up to 300 us
# after the game is seen in a system call of a save.
if ((RANDOM % 2)); then
  moment="save+$((RANDOM % 300))us"
else
  moment="$((RANDOM % 40))ms"
fi
pause() { sleep "$(printf '0.%03d' "$1")"; }

# strike KEY...: types the keys and kills the game at the moment chosen.
strike() {
  if [[ $moment == save+* ]]; then
    local us=${moment#save+} watcher end
    /usr/bin/python3 "$(dirname "$0")/kill_in_save.py" "$(cat "$WORK/pid")" "${us%us}" >"$WORK/watch" &
    watcher=$!
    end=$(deadline 10)
    until grep -qs ready "$WORK/watch"; do
      in_time "$end" && kill -0 "$watcher" 2>/dev/null || fail "the watcher of the save did not start"
      sleep 0.01
    done
    keys "$@"
    wait "$watcher" || true
    moment="$moment($(tail -1 "$WORK/watch"))"
    rm -f "$WORK/watch"
  else
    keys "$@"
    pause "${moment%ms}"
  fi
  kill -KILL "$(cat "$WORK/pid")" 2>/dev/null || true
}

run_game
keys Space
if [[ $phase == hand ]]; then
  wait_for 'ENTER A GRID NUMBER'
  place_cards 1 $((1 + RANDOM % 24))
  pause $((RANDOM % 1000))
else
  play_hand
  wait_for 'ADD TODAY.S SCORES TO|RECORD HIGH SCORES IN'
  if [[ $phase == answer ]]; then
    strike y
  else
    keys y
    wait_for 'ENTER YOUR INITIALS|Hit H for HIDDEN mode|Hit R to replay'
    entered=0
    if screen | grep -q 'ENTER YOUR INITIALS'; then
      entered=1
      keys k i l
      wait_for '===> kil'
    fi
    if [[ $phase == initials ]]; then
      ((entered)) && strike Enter || strike q  # nothing entered: the end of the run instead
    else
      ((entered)) && keys Enter
      wait_for 'Hit H for HIDDEN mode|Hit R to replay'
      strike q
    fi
  fi
fi
kill -KILL "$(cat "$WORK/pid")" 2>/dev/null || true
wait_for '^rc=[0-9]+'
leftovers=$(find "$WORK" -maxdepth 1 -name '*.TMP' | wc -l)
outcome=$(/usr/bin/python3 "$(dirname "$0")/check_table.py" "$old" "$WORK/TALVEN.HGH" kil "$(date +%m-%d-%Y)") || true
if [[ $outcome != INVALID* && $kind == link && ! $WORK/TALVEN.HGH -ef $WORK/BACKUP.HGH ]]; then
  outcome="INVALID: the second name was split off"
fi
if [[ $outcome == INVALID* || -z $outcome ]]; then
  echo "try $number of seed $seed ($phase, $kind, $moment): $outcome" >&2
  cp "$WORK/TALVEN.HGH" "$results/$number.bad" 2>/dev/null || true
  echo "$phase $kind $moment INVALID $leftovers" >"$results/$number"
  exit 1
fi
[[ $(screen | grep -oE '^rc=[0-9]+' | tail -1) == rc=0 ]] && outcome="$outcome(ended)"
echo "$phase $kind $moment $outcome $leftovers" >"$results/$number"
exit 0
