# Under a file-size limit (prlimit --fsize=100) with the default audio the
# window's speaker opens as the window does, and the sound library's client
# makes a shared-memory file far larger than that, which the kernel answers
# with SIGXFSZ: that is the library's failure, not a request to end the run.
# The title comes up, a tone sounds or not, and the game plays on to its end.
source "$(dirname "$0")/lib.sh"
start_x
start env -u SDL_AUDIODRIVER prlimit --fsize=100 "$TALVEN" --window --pixel-perfect --sound=speaker
wait_for 'SPACE BAR to skip the rules'
press space
wait_for 'ENTER A GRID NUMBER'
press 2 6 Return  # there is no box 26: refused with a tone
press 9 9 Return  # quit
wait_for 'Thank you for playing'
press space
expect_exit 0
echo PASS
