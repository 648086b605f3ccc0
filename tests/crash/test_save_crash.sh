#!/usr/bin/env bash
# Every state a crash may leave of a save, on the real game: a run in tmux
# that makes a new entry (a hand, the initials, the end), its system calls
# recorded by strace, then crashstates.py replays them, makes every state a
# POSIX file system may hold after a crash at any moment, checks each (the
# table old or new, whole, the player's other files as they were) and the
# order of each save's calls (the way the case names).
# Usage: test_save_crash.sh path/to/talven CASE
#   rename     the table alone: a new file renamed over it
#   new        no table: a new file given the name
#   tail       the table with bytes past it: in place
#   link       the table with a second name: in place
#   full-disk  the table alone on a full disk: the new file cannot be written, in place
#   nobody     the table of a player in a folder they may not write: in place
#   leftover   the table alone and a killed save's leftover (a table image
#              under a temporary name), which the game may remove: a rename
# Mounting cases run in a mount namespace of their own; a case that cannot be
# set up here is skipped with one line (status 77).
case=${2:?usage: test_save_crash.sh path/to/talven CASE}
if ! command -v strace >/dev/null; then
  echo "skipped: strace is not installed (tools/packages, test)"
  exit 77
fi
if ! strace -f -o /dev/null true 2>/dev/null; then
  echo "skipped: strace cannot trace here (ptrace is not allowed)"
  exit 77
fi
if [[ $case == nobody && $(id -u) != 0 ]]; then
  echo "skipped: nobody (only root may run the game as another user)"
  exit 77
fi
if [[ $case == full-disk && -z ${TALVEN_OWN_MOUNTS:-} ]]; then
  if unshare -m --propagation private true 2>/dev/null; then
    TALVEN_OWN_MOUNTS=1 exec unshare -m --propagation private bash "$0" "$@"
  fi
  echo "skipped: full-disk (no mount namespace here)"
  exit 77
fi
source "$(dirname "$0")/../terminal/lib.sh" "$1" "$1"
CHECK=$(realpath "$(dirname "$0")/crashstates.py")
PLAY=$WORK/play
chmod 755 "$WORK"
case $case in
  rename | new | tail | link | nobody | leftover) mkdir "$PLAY" ;;
  full-disk)
    mkdir "$PLAY"
    mount -t tmpfs -o size=256k tmpfs "$PLAY" 2>/dev/null || {
      echo "skipped: full-disk (mount is not allowed here)"
      exit 77
    }
    trap 'umount -l "$PLAY" 2>/dev/null || true; cleanup' EXIT
    ;;
  *) fail "no case $case" ;;
esac
way=in-place
own=()
[[ $case == rename || $case == new || $case == leftover ]] && way=rename
# Ten entries, each its own: a new one moves those after it, so that every
# part of the file changes and a torn write would show.
if [[ $case != new ]]; then
  /usr/bin/python3 -c 'import struct, sys
open(sys.argv[1], "wb").write(b"".join(b"P%02d01-01-2000" % k + struct.pack("<h", -5 - k) for k in range(10)))' \
    "$PLAY/TALVEN.HGH"
fi
echo precious >"$PLAY/NOTES.TXT"
case $case in
  tail) head -c 1000 /dev/urandom >>"$PLAY/TALVEN.HGH" ;;
  link) ln "$PLAY/TALVEN.HGH" "$PLAY/BACKUP.HGH" ;;
  full-disk) dd if=/dev/zero of="$PLAY/FILLER" bs=4k 2>/dev/null || true ;;
  nobody) chown nobody:nogroup "$PLAY/TALVEN.HGH" ;;
  leftover)
    blank_table "$PLAY/0123ABCD.TMP" 7
    own=(--own 0123ABCD.TMP)
    ;;
esac
chmod 755 "$PLAY"
/usr/bin/python3 "$CHECK" snapshot "$PLAY" >"$WORK/before.json"
# The table's owner, group and mode stay; a new one is the player's, by the umask.
owner=$(stat -c '%u:%g %a' "$PLAY/TALVEN.HGH" 2>/dev/null || printf '%d:%d %o' "$(id -u)" "$(id -g)" $((0666 & ~0$(umask))))
prefix=
[[ $case == nobody ]] && prefix="setpriv --reuid=nobody --regid=nogroup --clear-groups"
start_shell tmux-256color
type_line "clear; cd $PLAY"
# A sanitized build's leak check cannot run under ptrace; its other tests do it.
run_game "env TALVEN_SOUND=off ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -y -x -s 4096 -o $WORK/trace $prefix"
first_hand y
to_initials
keys n e w Enter
wait_for 'Hit H for HIDDEN mode|Hit R to replay'
keys q
wait_for '^rc=0'
screen | grep -q '^TALVEN.HGH' && fail "a problem was reported: $(screen | grep '^TALVEN.HGH')"
# TALVEN_CRASH_KEEP=FOLDER keeps the trace and the folder's first state there.
[[ -n ${TALVEN_CRASH_KEEP:-} ]] && cp "$WORK/trace" "$TALVEN_CRASH_KEEP/$case.trace" &&
  cp "$WORK/before.json" "$TALVEN_CRASH_KEEP/$case.json"
now=$(stat -c '%u:%g %a' "$PLAY/TALVEN.HGH")
[[ $now == "$owner" ]] || fail "$case: the table's owner, group and mode went from $owner to $now"
status=0
/usr/bin/python3 "$CHECK" explore "$WORK/before.json" "$WORK/trace" TALVEN.HGH --way "$way" "${own[@]}" || status=$?
((status == 0)) || {
  echo "--- the folder's operations ---"
  /usr/bin/python3 "$CHECK" explore "$WORK/before.json" "$WORK/trace" TALVEN.HGH --list | grep '^  line' || true
  fail "$case: the explorer found a state or an order that breaks the save's promise"
}
echo "PASS $case"
