# Under a file-size limit of 100 bytes, as root and as nobody: the new file is
# never made short (the error window, then no file at all), and a save that
# cannot be made leaves the old table whole; each time standard error says
# why after the closing screen. The sound is off, so that nothing but the
# table's file meets the limit.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color
chmod 777 "$WORK"

for who in root nobody; do
  prefix="env TALVEN_SOUND=off prlimit --fsize=100"
  [[ $who == nobody ]] && prefix="$prefix setpriv --reuid=nobody --regid=nogroup --clear-groups"

  # No file: the create fails whole.
  rm -f "$WORK/TALVEN.HGH"
  run_game "$prefix"
  first_hand y
  wait_for 'COULDN.T OPEN, READ FROM, OR WRITE TO THE'
  keys Space
  wait_for 'Hit H for HIDDEN mode|Hit R to replay'
  keys q
  wait_for '^rc=0'
  wait_for '^TALVEN.HGH: over the file-size limit \(ulimit -f\), no table was made$'
  [[ -z $(ls "$WORK" | grep -E 'TALVEN|\.TMP$') ]] || fail "$who: a file was left: $(ls -l "$WORK")"

  # A table: the save fails, the table stays as it was.
  blank_table "$WORK/TALVEN.HGH" -5
  [[ $who == nobody ]] && chown nobody:nogroup "$WORK/TALVEN.HGH"
  before=$(md5sum < "$WORK/TALVEN.HGH")
  run_game "$prefix"
  first_hand y
  to_initials
  keys x y z Enter
  wait_for 'Hit H for HIDDEN mode|Hit R to replay'
  keys q
  wait_for '^rc=0'
  wait_for 'Thank you for playing'
  wait_for '^TALVEN.HGH: over the file-size limit \(ulimit -f\), the table was not saved$'
  (($(screen | grep -c 'the table was not saved') == 1)) || fail "$who: the line is not there once"
  [[ $(md5sum < "$WORK/TALVEN.HGH") == "$before" ]] || fail "$who: the table changed: $(table "$WORK/TALVEN.HGH")"
  [[ -z $(ls "$WORK" | grep -E '\.TMP$') ]] || fail "$who: a temporary file was left: $(ls "$WORK")"
  rm -f "$WORK/TALVEN.HGH"
  type_line clear
done
echo PASS
