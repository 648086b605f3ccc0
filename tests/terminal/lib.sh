# Shared by the terminal tests: a private tmux server running a shell in an
# 80 x 25 pane, helpers to type, to read the pane and to wait for text.
# Usage from a test: source lib.sh "$@"  (arguments: talven, talven_hostcheck)
set -euo pipefail
export LC_ALL=C.UTF-8  # for this script: strings count characters

TALVEN=$(realpath "${1:?usage: test.sh path/to/talven path/to/talven_hostcheck}")
HOSTCHECK=$(realpath "${2:-${TALVEN_HOSTCHECK:?path to talven_hostcheck}}")
SOCKETS=()
SOCKET=
WORK=$(mktemp -d)

cleanup() {
  local s
  for s in "${SOCKETS[@]}"; do tmux -L "$s" kill-server 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

T() { tmux -L "$SOCKET" "$@"; }

# start_shell [TERM] [extra env assignments...]: a bare shell in the pane of
# a tmux server of its own (the one before, if any, is stopped). Sound goes to
# SDL's silent dummy device unless a test says otherwise.
start_shell() {
  local term=${1:-tmux-256color}
  shift || true
  [[ -n $SOCKET ]] && T kill-server 2>/dev/null || true
  SOCKET="talven-test-$$-$RANDOM-${#SOCKETS[@]}"
  SOCKETS+=("$SOCKET")
  T -f /dev/null new-session -d -x 80 -y 25 \
    "cd $WORK && env -u NO_COLOR -u TALVEN_SOUND -u TALVEN_VOLUME TERM=$term LANG=C.UTF-8 LC_ALL= SDL_AUDIODRIVER=dummy PS1='PROMPT\$ ' $* bash --norc --noprofile"
  T set-option -g status off
  wait_for 'PROMPT\$'
}

# type_line TEXT: types TEXT and Enter at the shell.
type_line() {
  T send-keys -l -- "$1"
  T send-keys Enter
}

# PANE, when set, is the tmux target the helpers read and type to (a second
# window, say); by default the session's current pane.
PANE=
keys() { T send-keys ${PANE:+-t "$PANE"} "$@"; }
screen() { T capture-pane -p ${PANE:+-t "$PANE"}; }
screen_sgr() { T capture-pane -p -e ${PANE:+-t "$PANE"}; }
row() { screen | sed -n "${1}p"; }  # 1-based

fail() {
  echo "FAIL: $*" >&2
  echo "--- pane ---" >&2
  screen >&2 || true
  exit 1
}

WAIT_LIMIT=10
source "$(dirname "${BASH_SOURCE[0]}")/../wait.sh"

# wait_settled [seconds]: until two captures of the pane (with its colours)
# 100 ms apart are the same: drawing and animations have finished. A blinking
# cell changes every 229 ms, so most pairs of captures agree on a blinking
# screen too.
wait_settled() {
  local limit=${1:-20} last="" now
  local end=$(deadline "$limit")
  while in_time "$end"; do
    now=$(screen_sgr)
    [[ $now == "$last" ]] && return 0
    last=$now
    sleep 0.1
  done
  fail "the screen did not settle"
}

# wait_idle [seconds]: until the game ($WORK/pid) spends no processor time
# for 0.3 s: it has read all that was typed or pasted. (A key that comes
# while the keyboard buffer is full is dropped without a change on the
# screen, so a settled screen does not tell that a paste is used up.)
wait_idle() {
  local limit=${1:-20} last=-1 now
  local end=$(deadline "$limit")
  while in_time "$end"; do
    now=$(awk '{ print $14 + $15 }' "/proc/$(cat "$WORK/pid")/stat" 2>/dev/null) || return 0
    [[ $now == "$last" ]] && return 0
    last=$now
    sleep 0.3
  done
  fail "the game did not come to rest"
}

# run_hostcheck [env assignments...]: the host check in the pane, with the
# terminal modes saved before and after and the exit status shown.
run_hostcheck() {
  type_line "clear; stty -g > $WORK/before; env $* sh -c 'echo \$\$ > $WORK/pid; exec $HOSTCHECK'; echo \"rc=\$?\"; stty -g > $WORK/after"
  wait_for '^Talven host check'
}

hostcheck_pid() { cat "$WORK/pid"; }

# expect_exit STATUS: the host check ended with STATUS and the terminal's modes
# are as they were before it.
expect_exit() {
  wait_for "^rc=[0-9]+"
  local rc
  rc=$(screen | grep -oE '^rc=[0-9]+' | tail -1)
  [[ $rc == "rc=$1" ]] || fail "expected rc=$1, got $rc"
  local end=$(deadline 5)
  while [[ ! -s $WORK/after ]] && in_time "$end"; do sleep 0.05; done
  cmp -s "$WORK/before" "$WORK/after" ||
    fail "terminal modes changed: $(cat "$WORK/before") -> $(cat "$WORK/after")"
  rm -f "$WORK/after"
}

# sgr_colours: the colours named by the SGR sequences on standard input, one
# per line: "fg N"/"bg N" for 256-colour indices, "ansi N" for the plain
# (theme) colours 30-37, 40-47, 90-97, 100-107, and the renditions "bold",
# "underline", "blink", "reverse".
sgr_colours() {
  grep -oE $'\e\\[[0-9;]*m' | sed -e $'s/^\e\\[//' -e 's/m$//' | while IFS=';' read -ra p; do
    local i=0
    while ((i < ${#p[@]})); do
      local v=${p[$i]:-0}
      case $v in
        38 | 48)
          if [[ ${p[$((i + 1))]:-} == 5 ]]; then
            [[ $v == 38 ]] && echo "fg ${p[$((i + 2))]}" || echo "bg ${p[$((i + 2))]}"
            i=$((i + 3))
            continue
          fi
          ;;
        1) echo bold ;;
        5) echo blink ;;
        4) echo underline ;;
        7) echo reverse ;;
        3[0-7] | 4[0-7] | 9[0-7] | 10[0-7]) echo "ansi $v" ;;
      esac
      i=$((i + 1))
    done
  done
}

# --- The game -------------------------------------------------------------

# run_game [command prefix...]: the game in the pane's current folder (the
# prefix runs it, such as setpriv or prlimit), with the terminal's modes saved
# before and after in $WORK, its pid in $WORK/pid and the exit status shown;
# up to the title screen.
run_game() {
  keys -l -- "clear; stty -g > $WORK/before; env sh -c 'echo \$\$ > $WORK/pid; exec $* $TALVEN'; echo \"rc=\$?\"; stty -g > $WORK/after"
  keys Enter
  wait_for 'SPACE BAR to skip the rules'
}

# box_filled K: box K of the board holds a card (face up, or hidden: its
# frame shows either way).
box_filled() {
  local k=$1 line
  line=$(row $((3 + 4 * ((k - 1) / 5))))
  [[ ${line:$((5 + 8 * ((k - 1) % 5))):5} == '┌───┐' ]]
}

# place_cards [FROM] [TO]: the box numbers FROM to TO (1 to 24 by default),
# each with Enter, as a person types them: the PC's keyboard buffer holds 15
# keys, so after every fourth card the next waits until the game has placed it.
place_cards() {
  local from=${1:-1} to=${2:-24} k end
  for ((k = from; k <= to; k++)); do
    keys "$k" Enter
    if (((k - from) % 4 == 3 || k == to)); then
      end=$(deadline "$WAIT_LIMIT")
      until box_filled "$k"; do
        in_time "$end" || fail "card $k was not placed"
        sleep 0.02
      done
    fi
  done
}

# play_hand: from a board waiting for its first box number, the 25 cards in
# order, through the score sheet.
play_hand() {
  wait_for 'ENTER A GRID NUMBER'
  place_cards
  wait_for 'LAST CARD'
  keys Space
  wait_for 'TOTAL SCORE'
  keys k
}

# first_hand ANSWER: from the title screen, a hand and the file question
# answered with ANSWER.
first_hand() {
  keys Space
  play_hand
  wait_for 'ADD TODAY.S SCORES TO|RECORD HIGH SCORES IN'
  keys "$1"
}

# to_initials: hands until one enters the all-time table (a hand of the
# cards in order scores 0 about once in 3,000): at its initials prompt.
to_initials() {
  local tries
  for tries in 1 2 3 4 5; do
    wait_for 'ENTER YOUR INITIALS|Hit H for HIDDEN mode|Hit R to replay'
    screen | grep -q 'ENTER YOUR INITIALS' && return 0
    keys n
    play_hand
  done
  fail "no hand entered the table"
}

source "$(dirname "${BASH_SOURCE[0]}")/../table.sh"
