# Where the refusal beep goes, by --sound, TALVEN_SOUND and the audio device:
# the speaker when a device opens, else the terminal's bell, as --help says;
# the bell when asked for; nothing when off. The game runs in every case.
# tmux flags a bell in a window that is not the current one.
source "$(dirname "$0")/../terminal/lib.sh" "$1" "$2"
start_shell tmux-256color
T set-option -g monitor-bell on
T set-option -g bell-action any

game() { T capture-pane -p -t :1; }
bell() { T display-message -p -t :1 '#{window_bell_flag}'; }
wait_game() {
  local end=$(deadline 10)
  until game | grep -qE -- "$1"; do
    in_time "$end" || fail "$case: timed out waiting for /$1/ in the game's window"
    sleep 0.05
  done
}

#     environment                                         options          bell
cases=(
  "SDL_AUDIODRIVER=nonexistent                            --sound=speaker  1"
  "SDL_AUDIODRIVER=nonexistent                            -                1"
  "SDL_AUDIODRIVER=dummy                                  --sound=speaker  0"
  "SDL_AUDIODRIVER=dummy                                  --sound=bell     1"
  "SDL_AUDIODRIVER=dummy TALVEN_SOUND=bell                -                1"
  "SDL_AUDIODRIVER=nonexistent TALVEN_SOUND=off           -                0"
  "SDL_AUDIODRIVER=nonexistent TALVEN_SOUND=bell          --sound=off      0"
)
for case in "${cases[@]}"; do
  read -ra words <<<"$case"
  want=${words[-1]}
  options=${words[-2]}
  [[ $options == - ]] && options=
  environment=${words[*]:0:${#words[@]}-2}
  T kill-window -t :1 2>/dev/null || true
  T new-window -d -t :1 "cd $WORK && env TERM=tmux-256color LANG=C.UTF-8 $environment $TALVEN $options"
  wait_game 'SPACE BAR to skip the rules'
  T send-keys -t :1 Space
  wait_game 'ENTER A GRID NUMBER'
  [[ $(bell) == 0 ]] || fail "$case: a bell before any sound"
  T send-keys -t :1 Enter  # nothing typed: refused with the melody
  # The digit's echo comes after the refusal's bell, if there is one.
  T send-keys -t :1 7
  wait_game 'ENTER A GRID NUMBER.* 7'
  [[ $(bell) == "$want" ]] || fail "$case: bell flag $(bell), wanted $want"
  if game | grep -qiE 'CRITICAL|ALSA|audio'; then fail "$case: the audio device's messages are on the screen"; fi
done
echo PASS
