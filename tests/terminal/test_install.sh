# Installing puts the program and talven-expert in bin, their manual pages in
# man6 and, in doc, the README (where the game's own screens send a player) and
# the licences (the program's and the font data's); with the window, the
# window's module in lib/talven, where the installed program finds it.
source "$(dirname "$0")/lib.sh"
build=$(dirname "$TALVEN")
cmake --install "$build" --prefix "$WORK/prefix" >/dev/null
[[ -x $WORK/prefix/bin/talven ]] || fail "no bin/talven"
[[ -f $WORK/prefix/share/man/man6/talven.6 ]] || fail "no man6/talven.6"
[[ -x $WORK/prefix/bin/talven-expert ]] || fail "no bin/talven-expert"
[[ -f $WORK/prefix/share/man/man6/talven-expert.6 ]] || fail "no man6/talven-expert.6"
for f in README.md LICENSE FONTS-LICENSE.md; do
  [[ -f $WORK/prefix/share/doc/talven/$f ]] || fail "no doc/talven/$f"
done
if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$WORK/prefix/share/man/man6/talven.6" 2>/dev/null | grep -q 'TALVEN.HGH' || fail "manual page"
  MANWIDTH=80 man -l "$WORK/prefix/share/man/man6/talven-expert.6" 2>/dev/null | grep -q 'talven(6)' ||
    fail "talven-expert's manual page"
fi
if ! "$TALVEN" --help | grep -q 'this build has no window'; then
  module=$(find "$WORK/prefix" -name talven-window.so)
  [[ $module == "$WORK/prefix/lib"*/talven/talven-window.so ]] || fail "the window's module: '$module'"
  # On SDL's dummy video the window opens without a display; it runs until ended.
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$WORK/prefix/bin/talven" --window 2>"$WORK/stderr" &
  pid=$!
  end=$(deadline 10)
  until grep -q "$module" "/proc/$pid/maps" 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null || fail "the installed window did not run: $(cat "$WORK/stderr")"
    in_time "$end" || fail "the installed program did not load $module"
    sleep 0.05
  done
  kill -TERM "$pid"
  rc=0
  wait "$pid" || rc=$?
  [[ $rc == 143 ]] || fail "the installed window ended with $rc: $(cat "$WORK/stderr")"
fi
echo PASS
