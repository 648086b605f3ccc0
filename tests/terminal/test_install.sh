# Installing puts the program and talven-expert in bin, their manual pages in
# man6 and, in doc, the README (where the game's own screens send a player) and
# the licences (the program's and the font data's).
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
echo PASS
