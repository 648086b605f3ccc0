# The package on a bare Debian 12: a copy of a minimal root (debootstrap
# --variant=minbase bookworm, made once in ROOT when missing, from the mirror
# of apt's sources), the package installed there with apt as a player would,
# nothing else; then, in the root, the game reaches its title in a terminal
# (tmux outside the root gives it a terminal), the desktop entry's command
# opens the window on an X server (Xvfb outside) as a user of the root, with
# no terminal, the module loaded from the package's library folder, and a
# hand played to the all-time table keeps it in the user's data folder; then
# the package is purged and leaves only that table. Needs root and the network.
# Usage: bare_debian.sh BUILD_DIR DEB [ROOT]   (BUILD_DIR: a release build with
# talven_window_shot; DEB: the package; ROOT: default /tmp/bare)
# make test-bare runs it with build/release, the package of make deb and /tmp/bare.
set -euo pipefail
build=$(realpath "$1")
deb=$(realpath "$2")
base=${3:-/tmp/bare}
here=$(dirname "$(realpath "$0")")
for tool in debootstrap chroot tmux Xvfb xdotool xwd; do
  command -v $tool >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
[[ $(id -u) == 0 ]] || { echo "SKIP: needs root (chroot, mounts)"; exit 77; }
if [[ ! -x $base/usr/bin/apt-get ]]; then
  mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v security | head -1)
  mirror=${mirror:-$(awk '$1 == "deb" && $2 !~ /security/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null)}
  echo "debootstrap --variant=minbase bookworm $base ${mirror:-http://deb.debian.org/debian}"
  debootstrap --variant=minbase bookworm "$base" "${mirror:-http://deb.debian.org/debian}" >/dev/null
fi

# Xvfb, the window's screenshots and waits of the window tests; TALVEN is only
# their placeholder (the game is the root's).
set -- "$build/talven" "$build/tests/window/talven_windowcheck" "$build/tests/window/talven_window_shot"
source "$here/../window/lib.sh"
root=$WORK/root
mounted=()
socket=bare-$$
finish() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  local m
  for ((m = ${#mounted[@]} - 1; m >= 0; m--)); do umount -l "${mounted[$m]}" 2>/dev/null || true; done
  cleanup
}
trap finish EXIT
bind() {
  mkdir -p "$root$2"
  mount --bind "$1" "$root$2"
  mounted+=("$root$2")
}
in_root() { chroot "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin:/usr/games LANG=C.UTF-8 "$@"; }

cp -a "$base" "$root"
mount -t proc proc "$root/proc"
mounted+=("$root/proc")
bind /dev /dev
bind /dev/pts /dev/pts
cp /etc/resolv.conf "$root/etc/resolv.conf"
packages_before=$(in_root dpkg-query -W -f '${Package}\n' | wc -l)
kb_before=$(du -skx "$root" | cut -f1)

# The package as a player installs it.
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "/tmp/$(basename "$deb")" >"$WORK/apt.log" 2>&1 ||
  fail "apt install: $(tail -20 "$WORK/apt.log")"
in_root apt-get clean
grep -E '^Need to get|^After this operation|newly installed' "$WORK/apt.log"
echo "new packages: $(sed -n '/^The following NEW packages/,/^[^ ]/p' "$WORK/apt.log" | grep '^ ' | xargs)"
packages_after=$(in_root dpkg-query -W -f '${Package}\n' | wc -l)
kb_after=$(du -skx "$root" | cut -f1)
echo "installed: $((packages_after - packages_before)) packages, $(((kb_after - kb_before) / 1024)) MB on the disk"
in_root dpkg -L talven | sort >"$WORK/package-files"
echo "depends: $(in_root dpkg-query -W -f '${Depends}' talven)"

# A player of the root.
in_root useradd -m -s /bin/sh player
home=/home/player

# In a terminal: the title, then 99 at the first box quits with status 0.
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
  "chroot $root env -i PATH=/usr/bin:/bin:/usr/games LANG=C.UTF-8 TERM=tmux-256color HOME=$home \
   setpriv --reuid=player --regid=player --init-groups sh -c 'cd; talven; echo rc=\$?; sleep 600'"
pane() { tmux -L "$socket" capture-pane -p; }
end=$(deadline 20)
until pane | grep -q 'SPACE BAR to skip the rules'; do
  in_time "$end" || { pane; fail "the terminal's title did not come"; }
  sleep 0.1
done
pane | sed -n '1,25p' >"$WORK/terminal-title.txt"
echo "terminal: the title"
sed -n '3,12p' "$WORK/terminal-title.txt"
tmux -L "$socket" send-keys Space
until pane | grep -q 'ENTER A GRID NUMBER'; do in_time "$end" || fail "no board in the terminal"; sleep 0.1; done
tmux -L "$socket" send-keys 9 9 Enter
until pane | grep -q '^rc=0'; do in_time "$end" || { pane; fail "the terminal's game did not end with 0"; }; sleep 0.1; done
tmux -L "$socket" kill-server
echo "terminal: quit with 99, status 0"

# In a window, as the menu starts it: the entry's command, no terminal.
start_x
bind /tmp/.X11-unix /tmp/.X11-unix
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/talven.desktop")
echo "the menu's command: $exec_line"
# as_menu [ARGS...]: the menu's command (with ARGS after it) as the player.
as_menu() {
  start chroot "$root" env -i PATH=/usr/bin:/bin:/usr/games LANG=C.UTF-8 HOME=$home DISPLAY="$DISPLAY" \
    SDL_AUDIODRIVER=dummy setpriv --reuid=player --regid=player --init-groups sh -c "cd; exec $exec_line $*"
}
as_menu
grep -q '/usr/lib/[^/]*/talven/talven-window.so' "/proc/$APP_PID/maps" || fail "the module was not loaded from the package"
echo "window: module $(grep -o '/usr/lib/[^ ]*/talven-window.so' "/proc/$APP_PID/maps" | head -1)"
[[ -n ${TALVEN_PICTURE_DIR:-} ]] && mkdir -p "$TALVEN_PICTURE_DIR" &&
  sleep 2 && xwd -id "$WID" -silent >"$WORK/menu.xwd" && "$SHOT" "$WORK/menu.xwd" --png="$TALVEN_PICTURE_DIR/bare-menu.png" >/dev/null || true
kill -TERM "$APP_PID"
expect_exit 143
# The screenshots are read dot for dot: the same command with --pixel-perfect.
as_menu --pixel-perfect
wait_for 'SPACE BAR to skip the rules'
keep bare-window-title
to_initials
press a b c Return
wait_for 'Hit H for HIDDEN mode|Hit R to replay'
keep bare-window-table
press q
wait_for 'Thank you for playing'
keep bare-window-closing
press space
expect_exit 0
table=$root$home/.local/share/talven/TALVEN.HGH
[[ -f $table ]] || fail "no table in the data folder: $(cd "$root$home" && find . | head -20)"
# (The owner by number: the host's names are not the root's.)
[[ $(stat -c '%s %u' "$table") == "150 $(in_root id -u player)" ]] || fail "the table: $(stat -c '%s %u' "$table")"
[[ $(stat -c %a "$(dirname "$table")") == 700 ]] || fail "the data folder's mode: $(stat -c %a "$(dirname "$table")")"
[[ $(first_entry "$table") == abc\|* ]] || fail "the table's entry: $(first_entry "$table")"
[[ ! -e $root$home/TALVEN.HGH ]] || fail "a table in the home folder"
echo "window: a hand to the table; $home/.local/share/talven/TALVEN.HGH, 150 bytes, the folder 0700"

# Purged, the package leaves the players' tables alone.
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y talven >"$WORK/purge.log" 2>&1 || fail "purge: $(tail "$WORK/purge.log")"
left=$(while read -r f; do if [[ -f $root$f || -L $root$f ]]; then echo "$f"; fi; done <"$WORK/package-files")
[[ -z $left ]] || fail "left after purging: $left"
if in_root dpkg-query -W -f '${Status}' talven 2>/dev/null | grep -q installed; then fail "still installed"; fi
[[ -f $table ]] || fail "the purge took the player's table"
echo "purged: none of the package's files left, the player's table kept"
echo PASS
