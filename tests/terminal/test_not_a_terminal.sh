# Standard input or output not a terminal: one line on standard error,
# status 2, nothing written to the output.
source "$(dirname "$0")/lib.sh"
for program in "$TALVEN" "$HOSTCHECK"; do
  set +e
  "$program" </dev/null >"$WORK/out" 2>"$WORK/err"
  rc=$?
  set -e
  [[ $rc == 2 ]] || fail "status $rc"
  [[ ! -s $WORK/out ]] || fail "output written: $(cat -v "$WORK/out")"
  [[ $(cat "$WORK/err") == "talven: standard input and output must be a terminal" ]] ||
    fail "message: $(cat -v "$WORK/err")"
done
# Output to a file with input from the terminal.
start_shell tmux-256color
type_line "$TALVEN > $WORK/out 2> $WORK/err; echo rc=\$?"
wait_for '^rc=2$'
[[ ! -s $WORK/out ]] || fail "output written: $(cat -v "$WORK/out")"
[[ $(wc -l <"$WORK/err") == 1 ]] || fail "message: $(cat "$WORK/err")"
grep -q $'\e' "$WORK/err" && fail "escape bytes in the message"

# A terminal type that is unknown, or that cannot place the cursor.
for term in nonesuch dumb; do
  type_line "clear; TERM=$term $HOSTCHECK; echo rc=\$?"
  wait_for '^rc=2$'
  wait_for "^talven: (cannot use the terminal type '$term'|the terminal type '$term' cannot place the cursor)\$"
done
echo PASS
