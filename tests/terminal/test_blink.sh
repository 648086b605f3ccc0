# A blinking cell shows in one phase and is blank in the other, at about
# 0.53 s a phase, in a terminal that has no blink of its own in use.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color
run_hostcheck
seen_on=0 seen_off=0
end=$(deadline 5)
while in_time "$end" && ((seen_on == 0 || seen_off == 0)); do
  line=$(T capture-pane -p -S 14 -E 14)
  case $line in
    "blink: BLINK"*) seen_on=1 ;;
    "blink:       "* | "blink:") seen_off=1 ;;
    *) fail "unexpected blink row: '$line'" ;;
  esac
  sleep 0.1
done
((seen_on && seen_off)) || fail "blink phases seen: on=$seen_on off=$seen_off"
# The terminal's own blink attribute is never used.
if T capture-pane -p -e | sgr_colours | grep -qx blink; then fail "SGR 5 used"; fi
T send-keys q
expect_exit 0
echo PASS
