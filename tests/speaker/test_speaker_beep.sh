# The refusal beep as a player hears it: the real program in tmux, its speaker
# on SDL's disk driver, which records in real time what a sound card would
# play. A bad box number gives B at the timer's 1193182 / 604 = 1975.5 Hz for
# 87.5 ms, and it is the only sound of the run; no word of the audio device
# on the screen.
source "$(dirname "$0")/../terminal/lib.sh" "$1" "$2"
RECORDING_TOOL=$(realpath "${3:?path to talven_recording}")
RAW=$WORK/speaker.raw
start_shell tmux-256color

type_line "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$RAW $TALVEN --sound=speaker; echo \"rc=\$?\""
wait_for 'SPACE BAR to skip the rules'
T send-keys Space
wait_for 'ENTER A GRID NUMBER'
wait_settled
if screen | grep -qiE 'CRITICAL|ALSA|audio|disk'; then fail "the audio device's messages are on the screen"; fi
T send-keys 2 6 Enter  # there is no box 26: refused, before the quit that follows
T send-keys 9 9 Enter
wait_for '^rc=0'

# The recording is complete once the program has closed its device.
sounds=$("$RECORDING_TOOL" "$RAW")
[[ $(grep -c ' Hz ' <<<"$sounds") == 1 ]] || fail "not one sound, the refusal beep, but: $sounds"
read -r hz length < <(awk '/ Hz / { print $1, $3; exit }' <<<"$sounds")
awk -v hz="$hz" -v ms="$length" 'BEGIN { exit !(hz >= 1975.0 && hz <= 1976.0 && ms >= 86.5 && ms <= 88.5) }' ||
  fail "the beep is $hz Hz for $length ms, not 1975.5 Hz for 87.5 ms"
echo PASS
