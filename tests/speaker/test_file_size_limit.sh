# Under a file-size limit (prlimit --fsize=100) with the default audio: the
# sound library's client makes a shared-memory file far larger than that when
# the device opens, and the kernel answers with SIGXFSZ. That is the library's
# failure, not a request to end the run: the title comes up, the first tone
# (which opens the device) is sounded or rung, and the game plays on to its
# normal end, the terminal as it was.
source "$(dirname "$0")/../terminal/lib.sh" "$1" "$2"
start_shell tmux-256color

for sound in "" "--sound=speaker"; do
  keys -l -- "clear; stty -g > $WORK/before; env -u SDL_AUDIODRIVER prlimit --fsize=100 $TALVEN $sound; echo \"rc=\$?\"; stty -g > $WORK/after"
  keys Enter
  wait_for 'SPACE BAR to skip the rules'
  keys Space
  wait_for 'ENTER A GRID NUMBER'
  keys Enter  # nothing typed: refused with a tone, the first of the run
  keys 7
  wait_for 'ENTER A GRID NUMBER.* 7'
  if screen | grep -qiE 'CRITICAL|ALSA|audio|File size'; then fail "$sound: the audio device's messages are on the screen"; fi
  keys BSpace 9 9 Enter
  expect_exit 0
  type_line clear
  wait_gone '^rc='
done
echo PASS
