# The game as the desktop's menu starts it: the installed entry's command, no
# terminal, a folder of the menu's choosing. Its window opens, and the
# all-time table goes to $XDG_DATA_HOME/talven (~/.local/share/talven), made
# private on first use, never into the folder it was started in.
source "$(dirname "$0")/lib.sh"
build=$(dirname "$TALVEN")
cmake --install "$build" --prefix "$WORK/prefix" >/dev/null
command=$(sed -n 's/^Exec=//p' "$WORK/prefix/share/applications/talven.desktop")
[[ $command == "talven "* ]] || fail "the entry's command: $command"
mkdir -p "$WORK/start"
# as_menu [ARGS...]: the entry's command from $WORK/start, ARGS after it.
as_menu() {
  # shellcheck disable=SC2086  # the command is words, as the desktop splits it
  start env -u XDG_DATA_HOME HOME="$WORK/home" PATH="$WORK/prefix/bin:$PATH" SDL_AUDIODRIVER=dummy \
    sh -c "cd '$WORK/start' && exec $command $*"
}
start_x
folder=$WORK/home/.local/share/talven

# The command itself: the window, and the data folder made at once.
as_menu
[[ -d $folder ]] || fail "no $folder after the start"
for f in "$WORK/home/.local" "$WORK/home/.local/share" "$folder"; do
  [[ $(stat -c %a "$f") == 700 ]] || fail "$f has mode $(stat -c %a "$f")"
done
if [[ -n $XCLOSE ]]; then
  "$XCLOSE" "$WID"
  expect_exit 0
else
  kill -TERM "$APP_PID"
  expect_exit 143
fi

# A hand to the table (screenshots are read dot for dot: --pixel-perfect).
as_menu --pixel-perfect
wait_for 'SPACE BAR to skip the rules'
to_initials
press a b c Return
wait_for 'Hit H for HIDDEN mode|Hit R to replay'
press q
wait_for 'Thank you for playing'
press space
expect_exit 0
[[ $(stat -c %s "$folder/TALVEN.HGH" 2>/dev/null) == 150 ]] || fail "no 150-byte table in $folder"
[[ $(first_entry "$folder/TALVEN.HGH") == abc\|* ]] || fail "the entry: $(first_entry "$folder/TALVEN.HGH")"
[[ -z $(ls -A "$WORK/start") ]] || fail "the starting folder got files: $(ls -A "$WORK/start")"
echo PASS
