# TALVEN.HGH as a symbolic link, to another user's program or to nowhere, as
# root and as nobody: the game offers the table, gives the error window, writes
# nothing anywhere, and says why on standard error after the closing screen.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color
chmod 777 "$WORK"
head -c 4096 /bin/true > "$WORK/program"
before=$(md5sum < "$WORK/program")

for who in root nobody; do
  prefix=""
  [[ $who == nobody ]] && prefix="setpriv --reuid=nobody --regid=nogroup --clear-groups"
  for target in program nowhere; do
    ln -sfn "$target" "$WORK/TALVEN.HGH"
    run_game "$prefix"
    keys Space
    play_hand
    wait_for 'ADD TODAY.S SCORES TO|RECORD HIGH SCORES IN'
    if [[ $target == program ]]; then want='ADD TODAY.S SCORES TO'; else want='RECORD HIGH SCORES IN'; fi
    screen | grep -q "$want" || fail "$who, link to $target: the question should read $want"
    keys y
    wait_for 'COULDN.T OPEN, READ FROM, OR WRITE TO THE'
    keys Space
    wait_for 'Hit H for HIDDEN mode|Hit R to replay'
    screen | grep -q 'ALL-TIME HIGH SCORES' && fail "$who, link to $target: a table was shown"
    keys q
    wait_for '^rc=0'
    wait_for 'Thank you for playing'
    wait_for '^TALVEN.HGH: a symbolic link, which the game does not follow$'
    [[ $(md5sum < "$WORK/program") == "$before" ]] || fail "$who: the program was written through the link"
    [[ ! -e $WORK/nowhere ]] || fail "$who: a file was made through a dangling link"
    [[ -L $WORK/TALVEN.HGH ]] || fail "$who: the link was replaced"
    [[ $(ls "$WORK" | grep -c '\.TMP$') == 0 ]] || fail "$who: a temporary file was left: $(ls "$WORK")"
  done
done
echo PASS
