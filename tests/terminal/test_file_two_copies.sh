# Two copies of the game started in a folder without TALVEN.HGH, both at the
# question: the first to answer makes the file and saves its entry; the second
# then finds that file and adds to it instead of emptying it.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color
T new-window -d -n second "cd $WORK && env -u NO_COLOR TERM=tmux-256color LANG=C.UTF-8 LC_ALL= PS1='PROMPT\$ ' bash --norc --noprofile"

# A and B, both to the question.
PANE=:0
run_game
keys Space
play_hand
wait_for 'RECORD HIGH SCORES IN'
PANE=:second
wait_for 'PROMPT\$'
run_game
keys Space
play_hand
wait_for 'RECORD HIGH SCORES IN'

# A answers, enters its score and quits: the file is saved.
PANE=:0
keys y
to_initials
keys a a a Enter
wait_for 'Hit H for HIDDEN mode|Hit R to replay'
keys q
wait_for '^rc=0'
saved=$(table "$WORK/TALVEN.HGH")
grep -q '^aaa|' <<<"$saved" || fail "A's entry is not in the file: $saved"

# B answers: it reads A's table, and its entry joins A's.
PANE=:second
keys y
wait_for 'ALL-TIME HIGH SCORES'
screen | grep -q 'aaa' || fail "B does not show A's table"
to_initials
keys b b b Enter
wait_for 'Hit H for HIDDEN mode|Hit R to replay'
keys q
wait_for '^rc=0'
saved=$(table "$WORK/TALVEN.HGH")
grep -q '^aaa|' <<<"$saved" || fail "B erased A's entry: $saved"
grep -q '^bbb|' <<<"$saved" || fail "B's entry is missing: $saved"
(($(stat -c %s "$WORK/TALVEN.HGH") == 150)) || fail "the file is $(stat -c %s "$WORK/TALVEN.HGH") bytes"
[[ $(ls "$WORK" | grep -c '\.TMP$') == 0 ]] || fail "a temporary file was left: $(ls "$WORK")"
echo PASS
