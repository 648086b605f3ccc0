# The window's sounds as a player hears them: the speaker on SDL's disk
# driver, which records in real time what a sound card would play. A bad box
# number gives the refusal beep, B at 1193182 / 604 = 1975.5 Hz for 87.5 ms,
# the only sound of the run; the recording is whole once the program has
# played out its tones and ended.
source "$(dirname "$0")/lib.sh"
[[ -n $RECORDING_TOOL ]] || { echo "SKIP: no speaker in this build (libsdl2-dev)"; exit 77; }
RAW=$WORK/speaker.raw
start_x
start env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$RAW" "$TALVEN" --window --pixel-perfect --sound=speaker
wait_for 'SPACE BAR to skip the rules'
press space
wait_for 'ENTER A GRID NUMBER'
press 2 6 Return  # there is no box 26: refused
press 9 9 Return  # quit
wait_for 'Thank you for playing'  # the closing screen, held until a key
press space
expect_exit 0

sounds=$("$RECORDING_TOOL" "$RAW")
[[ $(grep -c ' Hz ' <<<"$sounds") == 1 ]] || fail "not one sound, the refusal beep, but: $sounds"
read -r hz length < <(awk '/ Hz / { print $1, $3; exit }' <<<"$sounds")
awk -v hz="$hz" -v ms="$length" 'BEGIN { exit !(hz >= 1975.0 && hz <= 1976.0 && ms >= 86.5 && ms <= 88.5) }' ||
  fail "the beep is $hz Hz for $length ms, not 1975.5 Hz for 87.5 ms"
echo PASS
