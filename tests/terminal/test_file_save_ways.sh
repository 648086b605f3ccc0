# The table saved wherever its file can be written, and never two tables mixed:
# one case a row, each a real run that makes a new entry (or, with no file,
# answers the question). Afterwards the file holds the new entry, or the old
# table and standard error says truly why; nothing else is ever there, no
# temporary file is left, and a player's own file named as a leftover of a
# killed save is kept as it was.
# Cases that mount (a file bind-mounted on the name, a small tmpfs) run in a
# mount namespace of their own and are skipped with one line where mounting is
# not allowed.
if [[ -z ${TALVEN_OWN_MOUNTS:-} ]] && unshare -m --propagation private true 2>/dev/null; then
  TALVEN_OWN_MOUNTS=1 exec unshare -m --propagation private bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
CHECK="$(dirname "$0")/../stress/check_table.py"
MOUNTS=()
trap 'for m in "${MOUNTS[@]}"; do umount -l "$m" 2>/dev/null || true; done; cleanup' EXIT
can_mount=0
if [[ -n ${TALVEN_OWN_MOUNTS:-} ]] && mkdir "$WORK/probe" && mount -t tmpfs -o size=64k tmpfs "$WORK/probe" 2>/dev/null; then
  umount "$WORK/probe"
  can_mount=1
fi
rmdir "$WORK/probe" 2>/dev/null || true
chmod 755 "$WORK"
start_shell tmux-256color
today=$(date +%m-%d-%Y)
NOBODY="setpriv --reuid=nobody --regid=nogroup --clear-groups"
MEMBER="setpriv --reuid=nobody --regid=nogroup --groups=games"

small_disk() {  # small_disk FOLDER SIZE: a tmpfs of SIZE on a new FOLDER
  mkdir "$1"
  mount -t tmpfs -o "size=$2" tmpfs "$1"
  MOUNTS+=("$1")
}

# Each case's folder is $WORK/<case>, with the table (ten entries of -5) in
# TALVEN.HGH unless the case says otherwise; holds is the file the name
# stands for (another one when a file is mounted on the name).
setup() {
  local case=$1 dir=$WORK/$1
  holds=$dir/TALVEN.HGH
  case $case in
    read-only-folder)
      mkdir "$dir"
      blank_table "$holds" -5
      chown nobody:nogroup "$holds"
      ;;
    read-only-folder-no-file) mkdir "$dir" ;;
    shared-open-to-all)  # root's table open to all in a folder open to all
      mkdir "$dir"
      blank_table "$holds" -5
      chmod 666 "$holds"
      ;;
    shared-by-a-group*)  # the group's table in the group's folder
      mkdir "$dir"
      blank_table "$holds" -5
      chown root:games "$holds" "$dir"
      chmod 664 "$holds"
      ;;
    bind-mounted)
      mkdir "$dir"
      blank_table "$WORK/store.hgh" -5
      : >"$dir/TALVEN.HGH"
      mount --bind "$WORK/store.hgh" "$dir/TALVEN.HGH"
      MOUNTS+=("$dir/TALVEN.HGH")
      holds=$WORK/store.hgh
      ;;
    hard-link)
      mkdir "$dir"
      blank_table "$holds" -5
      ln "$holds" "$dir/BACKUP.HGH"
      ;;
    own-tmp)  # a player's file of the name a killed save's leftover could have
      mkdir "$dir"
      blank_table "$holds" -5
      echo precious >"$dir/DEADBEEF.TMP"
      ;;
    tail-64M | tail-1G)
      small_disk "$dir" 8m
      blank_table "$holds" -5
      truncate -s "+${case#tail-}" "$holds"
      ;;
    limit-100 | limit-149)
      mkdir "$dir"
      blank_table "$holds" -5
      ;;
    full-disk)
      small_disk "$dir" 256k
      blank_table "$holds" -5
      dd if=/dev/zero of="$dir/FILLER" bs=4k 2>/dev/null || true
      ;;
    full-disk-no-file)
      small_disk "$dir" 256k
      dd if=/dev/zero of="$dir/FILLER" bs=4k 2>/dev/null || true
      ;;
  esac
  case $case in
    shared-open-to-all) chmod 1777 "$dir" ;;
    shared-by-a-group*) chmod 2775 "$dir" ;;
    *) chmod 755 "$dir" ;;
  esac
}

#  case                    | runs as | prefix              | the file | standard error
cases=(
  "read-only-folder         | nobody  |                     | new      |"
  "read-only-folder-no-file | nobody  |                     | none     | the folder is not writable, no table was made"
  "shared-open-to-all       | nobody  |                     | new      |"
  "shared-by-a-group        | member  |                     | new      |"
  "shared-by-a-group-others | nobody  |                     | old      | access denied (read-only, or no permission)"
  "bind-mounted             | root    |                     | new      |"
  "hard-link                | root    |                     | new      |"
  "own-tmp                  | root    |                     | new      |"
  "tail-64M                 | root    |                     | new      |"
  "tail-1G                  | root    |                     | new      |"
  "limit-100                | root    | prlimit --fsize=100 | old      | over the file-size limit (ulimit -f), the table was not saved"
  "limit-149                | root    | prlimit --fsize=149 | old      | over the file-size limit (ulimit -f), the table was not saved"
  "full-disk                | root    |                     | new      |"
  "full-disk-no-file        | root    |                     | none     | disk full, no table was made"
)
trim() { sed -e 's/^ *//' -e 's/ *$//' <<<"$1"; }

for row in "${cases[@]}"; do
  IFS='|' read -r case who prefix expected reason <<<"$row"
  case=$(trim "$case") who=$(trim "$who") prefix=$(trim "$prefix") expected=$(trim "$expected") reason=$(trim "$reason")
  if [[ $case == bind-mounted || $case == tail-* || $case == full-disk* ]] && ((!can_mount)); then
    echo "skipped: $case (mount is not allowed here)"
    continue
  fi
  setup "$case"
  old=-
  if [[ -e $holds && -s $holds ]]; then
    old=$WORK/$case.old
    cp --sparse=always "$holds" "$old"
  fi
  [[ $who == nobody ]] && prefix="$prefix $NOBODY"
  [[ $who == member ]] && prefix="$prefix $MEMBER"
  before=$(stat -c '%u:%g %a %i' "$holds" 2>/dev/null || true)
  type_line "clear; cd $WORK/$case"
  run_game "env TALVEN_SOUND=off $prefix"
  first_hand y
  if [[ $expected == none || $reason == access* ]]; then
    wait_for 'COULDN.T OPEN, READ FROM, OR WRITE TO THE'
    keys Space
    wait_for 'Hit H for HIDDEN mode|Hit R to replay'
  else
    to_initials
    keys n e w Enter
    wait_for 'Hit H for HIDDEN mode|Hit R to replay'
  fi
  keys q
  wait_for '^rc=0'
  wait_for 'Thank you for playing'
  outcome=$(/usr/bin/python3 "$CHECK" "$old" "$holds" new "$today") || fail "$case: $outcome"
  [[ $outcome == "$expected" ]] || fail "$case: the file is '$outcome', not '$expected'"
  if [[ -z $reason ]]; then
    screen | grep -q '^TALVEN.HGH' && fail "$case: a problem was reported: $(screen | grep '^TALVEN.HGH')"
  else
    # The pane's lines joined where they wrapped, as the line was written.
    T capture-pane -p -J | grep -qxF "TALVEN.HGH: $reason" || fail "$case: no line 'TALVEN.HGH: $reason'"
    (($(T capture-pane -p -J | grep -c '^TALVEN.HGH') == 1)) || fail "$case: not one line: $(screen | grep '^TALVEN.HGH')"
  fi
  leftovers=$(find "$WORK/$case" -maxdepth 1 -name '*.TMP' ! -name DEADBEEF.TMP | wc -l)
  ((leftovers == 0)) || fail "$case: $leftovers temporary files left"
  case $case in
    hard-link)
      [[ $WORK/$case/TALVEN.HGH -ef $WORK/$case/BACKUP.HGH ]] || fail "hard-link: the second name was split off"
      ;;
    tail-*)
      blocks=$(stat -c %b "$holds")
      ((blocks * 512 <= 65536)) || fail "$case: the file takes $((blocks / 2)) kB on the disk"
      ;;
    own-tmp)
      [[ $(cat "$WORK/$case/DEADBEEF.TMP") == precious ]] || fail "own-tmp: the player's DEADBEEF.TMP is gone or changed"
      ;;
    shared-*)
      [[ $(stat -c '%u:%g %a %i' "$holds") == "$before" ]] || fail "$case: $before became $(stat -c '%u:%g %a %i' "$holds")"
      ;;
    read-only-folder)
      [[ $(ls "$WORK/$case") == TALVEN.HGH ]] || fail "$case: $(ls "$WORK/$case")"
      ;;
  esac
  echo "$case: $outcome${reason:+, }$reason"
done
echo PASS
