# SDL is loaded only when it is used: never for --help or --sound=off, and in
# the terminal's game only at the first tone, when the speaker's device opens.
# (The window's host, which needs SDL, is a module loaded for a window alone.)
source "$(dirname "$0")/../terminal/lib.sh" "$1" "$2"

loaded=$(LD_DEBUG=files "$TALVEN" --help 2>&1 >/dev/null | grep -oE 'file=[^ ]+' | sort -u)
[[ -n $loaded ]] || fail "LD_DEBUG told nothing"
grep -qi sdl <<<"$loaded" && fail "--help loads SDL: $loaded"

# maps_sdl: whether the running game has any of SDL's libraries mapped.
maps_sdl() { grep -qi 'libSDL2' "/proc/$(cat "$WORK/pid")/maps"; }

start_shell tmux-256color
for sound in --sound=off --sound=speaker; do
  keys -l -- "clear; stty -g > $WORK/before; sh -c 'echo \$\$ > $WORK/pid; exec $TALVEN $sound'; echo \"rc=\$?\"; stty -g > $WORK/after"
  keys Enter
  wait_for 'SPACE BAR to skip the rules'
  maps_sdl && fail "$sound: SDL is mapped at the title"
  keys Space
  wait_for 'ENTER A GRID NUMBER'
  keys Enter  # refused with a tone, the first of the run
  keys 7
  wait_for 'ENTER A GRID NUMBER.* 7'
  if [[ $sound == --sound=off ]]; then
    maps_sdl && fail "$sound: SDL is mapped after a tone"
  else
    end=$(deadline 10)
    until maps_sdl; do
      in_time "$end" || fail "$sound: the first tone did not load SDL"
      sleep 0.05
    done
  fi
  keys BSpace 9 9 Enter
  expect_exit 0
done
echo PASS
