# TALVEN.HGH deleted or replaced by another file while the game holds it: a
# deleted file is made again with the new entry; another file in its place is
# left alone, and standard error says the table was not saved and why.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color

blank_table "$WORK/TALVEN.HGH" -5
run_game
first_hand y
to_initials
rm "$WORK/TALVEN.HGH"
keys d e l Enter
wait_for 'Hit H for HIDDEN mode|Hit R to replay'
keys q
wait_for '^rc=0'
[[ $(first_entry "$WORK/TALVEN.HGH") == 'del|'* ]] || fail "the deleted file was not made again"
screen | grep -q '^TALVEN.HGH' && fail "a problem was reported: $(screen | grep '^TALVEN.HGH')"

blank_table "$WORK/TALVEN.HGH" -5
blank_table "$WORK/other" 777
expected=$(md5sum < "$WORK/other")
run_game
first_hand y
to_initials
mv "$WORK/other" "$WORK/TALVEN.HGH"
keys r e p Enter
wait_for 'Hit H for HIDDEN mode|Hit R to replay'
keys q
wait_for '^rc=0'
wait_for 'Thank you for playing'
wait_for '^TALVEN.HGH: replaced by another file while the game ran, the table was not saved$'
[[ $(md5sum < "$WORK/TALVEN.HGH") == "$expected" ]] || fail "the other file was written: $(table "$WORK/TALVEN.HGH")"
[[ -z $(ls "$WORK" | grep -E '\.TMP$') ]] || fail "a temporary file was left: $(ls "$WORK")"
echo PASS
