# make install's way, cmake --install --strip: the programs and the window's
# module go in without their symbols and debug information, and still run.
# Usage: test_lean_install.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
cmake --install "$build" --prefix "$work/prefix" --strip >/dev/null
programs=("$work/prefix/bin/talven" "$work/prefix/bin/talven-expert")
module=$(find "$work/prefix" -name talven-window.so)
[[ -n $module ]] && programs+=("$module")
for elf in "${programs[@]}"; do
  [[ -f $elf ]] || fail "not installed: $elf"
  sections=$(readelf -S "$elf")
  if grep -qE '\.debug_|\.symtab' <<<"$sections"; then fail "not stripped: $elf"; fi
  echo "$(basename "$elf"): $(stat -c %s "$elf") bytes"
done
"$work/prefix/bin/talven" --version | grep -q '^talven ' || fail "the stripped talven does not run"
"$work/prefix/bin/talven-expert" --version | grep -q '^talven-expert ' || fail "the stripped talven-expert does not run"
echo PASS
