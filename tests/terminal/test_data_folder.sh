# --data-folder, as the desktop's menu starts the game: the all-time table is
# kept in $XDG_DATA_HOME/talven, by default ~/.local/share/talven, made on first
# use and private to the player; the folder the game is started in gets nothing.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color
mkdir -p "$WORK/start"

# run_in_data_folder ENV...: the game with --data-folder from $WORK/start, up
# to its title screen.
run_in_data_folder() {
  keys -l -- "clear; cd $WORK/start; env -u XDG_DATA_HOME $* $TALVEN --data-folder; echo \"rc=\$?\""
  keys Enter
  wait_for 'SPACE BAR to skip the rules'
}

mode() { stat -c %a "$1"; }

# No XDG_DATA_HOME, a home without .local: the folders are made, 0700.
run_in_data_folder HOME="$WORK/home"
first_hand y
to_initials
keys a a a Enter
wait_for 'Hit H for HIDDEN mode|Hit R to replay'
keys q
wait_for '^rc=0'
folder=$WORK/home/.local/share/talven
[[ -f $folder/TALVEN.HGH ]] || fail "no $folder/TALVEN.HGH: $(find "$WORK" | sed "s|$WORK||")"
[[ $(stat -c %s "$folder/TALVEN.HGH") == 150 ]] || fail "the table is not 150 bytes"
[[ $(first_entry "$folder/TALVEN.HGH") == aaa\|* ]] || fail "the entry: $(first_entry "$folder/TALVEN.HGH")"
for f in "$WORK/home/.local" "$WORK/home/.local/share" "$folder"; do
  [[ $(mode "$f") == 700 ]] || fail "$f has mode $(mode "$f")"
done
[[ -z $(ls -A "$WORK/start") ]] || fail "the starting folder got files: $(ls -A "$WORK/start")"

# XDG_DATA_HOME wins over HOME, and a table there is the one read.
mkdir -p "$WORK/xdg/talven"
cp "$folder/TALVEN.HGH" "$WORK/xdg/talven/"
run_in_data_folder XDG_DATA_HOME="$WORK/xdg" HOME="$WORK/elsewhere"
first_hand y
wait_for 'ALL-TIME HIGH SCORES'
screen | grep -q 'aaa' || fail "the table in XDG_DATA_HOME was not read"
to_initials
keys b b b Enter
wait_for 'Hit H for HIDDEN mode|Hit R to replay'
keys q
wait_for '^rc=0'
[[ ! -e $WORK/elsewhere ]] || fail "HOME was used although XDG_DATA_HOME is set"
table "$WORK/xdg/talven/TALVEN.HGH" >"$WORK/saved"
grep -q '^bbb|' "$WORK/saved" || fail "the second entry was not saved in XDG_DATA_HOME: $(cat "$WORK/saved")"
[[ -z $(ls -A "$WORK/start") ]] || fail "the starting folder got files: $(ls -A "$WORK/start")"

# A folder that cannot be made: one line and status 2 before any screen, as
# root and as a user who may not write the home folder.
touch "$WORK/file"
rc=0
HOME=$WORK/file "$TALVEN" --data-folder </dev/null >"$WORK/out" 2>"$WORK/err" || rc=$?
[[ $rc == 2 && ! -s $WORK/out ]] || fail "a file in the way: status $rc, output $(cat "$WORK/out")"
grep -qx "talven: cannot make the table's folder $WORK/file/.local: Not a directory" "$WORK/err" ||
  fail "a file in the way: $(cat "$WORK/err")"
env -u XDG_DATA_HOME -u HOME "$TALVEN" --data-folder </dev/null 2>"$WORK/err" && fail "no HOME: started"
grep -qx "talven: --data-folder: neither XDG_DATA_HOME nor HOME is an absolute path" "$WORK/err" ||
  fail "no HOME: $(cat "$WORK/err")"
# A home the user may not write: as root, the test's user is nobody.
mkdir -p "$WORK/locked"
chmod 755 "$WORK"
chmod 555 "$WORK/locked"
as_user=()
[[ $(id -u) == 0 ]] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
rc=0
HOME=$WORK/locked "${as_user[@]}" "$TALVEN" --data-folder </dev/null 2>"$WORK/err" || rc=$?
[[ $rc == 2 ]] || fail "a home the user may not write: status $rc"
grep -qx "talven: cannot make the table's folder $WORK/locked/.local: Permission denied" "$WORK/err" ||
  fail "a home the user may not write: $(cat "$WORK/err")"
echo PASS
