# The all-time table against a run that ends early: a signal while the
# initials are typed (SIGUSR1, which used to end the process on the spot)
# keeps the letters typed so far and gives the terminal back; SIGKILL after
# the initials loses nothing, as the entry is on the disk as soon as they are
# complete.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color

blank_table "$WORK/TALVEN.HGH" -5
run_game
first_hand y
to_initials
keys a b
wait_for '===> ab'
kill -USR1 "$(cat "$WORK/pid")"
expect_exit $((128 + $(kill -l USR1)))
wait_gone 'ALL-TIME HIGH SCORES'
[[ $(T display -p '#{cursor_flag} #{alternate_on}') == "1 0" ]] ||
  fail "cursor and screen: $(T display -p '#{cursor_flag} #{alternate_on}')"
[[ $(first_entry "$WORK/TALVEN.HGH") =~ ^'ab |'[0-9]{2}-[0-9]{2}-[0-9]{4}'|' ]] ||
  fail "the letters typed were not kept: $(table "$WORK/TALVEN.HGH")"

blank_table "$WORK/TALVEN.HGH" -5
run_game
first_hand y
to_initials
keys k i l Enter
end=$(deadline 10)
until [[ $(first_entry "$WORK/TALVEN.HGH") == 'kil|'* ]]; do
  in_time "$end" || fail "the entry was not saved when its initials were complete"
  sleep 0.05
done
kill -KILL "$(cat "$WORK/pid")"
wait_for '^rc=137'
[[ $(first_entry "$WORK/TALVEN.HGH") == 'kil|'* ]] || fail "lost at SIGKILL: $(table "$WORK/TALVEN.HGH")"
(($(stat -c %s "$WORK/TALVEN.HGH") == 150)) || fail "the file is $(stat -c %s "$WORK/TALVEN.HGH") bytes"
echo PASS
