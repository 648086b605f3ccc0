# The refusal beep as a player hears it: the real program in tmux, its speaker
# on SDL's disk driver, which records in real time what a sound card would
# play. A bad box number gives B at the timer's 1193182 / 604 = 1975.5 Hz for
# 87.5 ms; nothing sounds before it; no word of the audio device on the screen.
source "$(dirname "$0")/../terminal/lib.sh" "$1" "$2"
RECORDING_TOOL=$(realpath "${3:?path to talven_recording}")
RAW=$WORK/speaker.raw
start_shell tmux-256color

type_line "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$RAW $TALVEN --sound=speaker; echo \"rc=\$?\""
wait_for 'SPACE BAR to skip the rules'
T send-keys Space
wait_for 'ENTER A GRID NUMBER'
wait_settled
sounds() { "$RECORDING_TOOL" "$RAW"; }
[[ -e $RAW ]] || fail "no recording: the speaker did not open the disk device"
[[ $(sounds | grep -c ' Hz ') == 0 ]] || fail "sound before any refusal: $(sounds)"
if screen | grep -qiE 'CRITICAL|ALSA|audio|disk'; then fail "the audio device's messages are on the screen"; fi

T send-keys 2 6 Enter  # there is no box 26
# The device writes in real time: wait until the recording has gone 50 ms past
# the end of the first sound.
end=$((SECONDS + 20))
until sounds | awk '/ Hz / && !n { n = 1; stop = $6 + $3 } /^recorded/ { exit !(n && $2 > stop + 50) }'; do
  ((SECONDS <= end)) || fail "no refusal beep recorded: $(sounds)"
  sleep 0.05
done
read -r hz length < <(sounds | awk '/ Hz / { print $1, $3; exit }')
awk -v hz="$hz" -v ms="$length" 'BEGIN { exit !(hz >= 1975.0 && hz <= 1976.0 && ms >= 86.5 && ms <= 88.5) }' ||
  fail "the beep is $hz Hz for $length ms, not 1975.5 Hz for 87.5 ms"
[[ $(sounds | grep -c ' Hz ') == 1 ]] || fail "more than one sound for one refusal: $(sounds)"

T send-keys 9 9 Enter
wait_for '^rc=0'
echo PASS
