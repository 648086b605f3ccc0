# The bell as the sound (--sound=bell, and what the speaker falls back to):
# a melody (the refusal beep) rings the terminal bell; a single tone (the one
# before the high-score question) does not. tmux flags a bell in a window that
# is not the current one.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color
T set-option -g monitor-bell on
T set-option -g bell-action any
T new-window -d -t :1 "cd $WORK && env TERM=tmux-256color LANG=C.UTF-8 SDL_AUDIODRIVER=dummy $TALVEN --sound=bell"
game() { T capture-pane -p -t :1; }
bell() { T display-message -p -t :1 '#{window_bell_flag}'; }
wait_game() {
  local end=$(deadline 10)
  until game | grep -qE -- "$1"; do
    in_time "$end" || fail "timed out waiting for /$1/ in the game's window"
    sleep 0.05
  done
}
clear_bell() { T select-window -t :1; T select-window -t :0; }

wait_game 'SPACE BAR to skip the rules'
T send-keys -t :1 Space
wait_game 'ENTER A GRID NUMBER'
[[ $(bell) == 0 ]] || fail "a bell before any sound"

T send-keys -t :1 Enter  # nothing typed: refused with the melody
end=$(deadline 5)
until [[ $(bell) == 1 ]]; do in_time "$end" || fail "the refusal did not ring the bell"; sleep 0.05; done

clear_bell
[[ $(bell) == 0 ]] || fail "bell flag not cleared"
PANE=:1 place_cards
wait_game 'LAST CARD'
T send-keys -t :1 Space
wait_game 'TOTAL SCORE'
T send-keys -t :1 k
wait_game 'HIT Y OR N'
sleep 0.3
[[ $(bell) == 0 ]] || fail "the question's single tone rang the bell"
echo PASS
