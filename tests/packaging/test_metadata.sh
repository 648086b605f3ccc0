# What a software centre and the desktop's menu read, as installed: the
# desktop entry and the metainfo pass their validators (the metainfo without
# the network), and together as a tree.
# Usage: test_metadata.sh BUILD_DIR   (skipped, status 77, without appstreamcli)
set -euo pipefail
build=$1
for tool in appstreamcli desktop-file-validate; do
  if ! command -v $tool >/dev/null; then
    echo "SKIP: no $tool (apt-get install appstream desktop-file-utils)"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/usr" >/dev/null
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
desktop=$work/usr/share/applications/talven.desktop
metainfo=$(echo "$work"/usr/share/metainfo/*.metainfo.xml)
[[ -f $desktop ]] || fail "no desktop entry"
[[ -f $metainfo ]] || fail "no metainfo"
desktop-file-validate "$desktop" || fail "the desktop entry"
appstreamcli validate --no-net --explain "$metainfo" || fail "the metainfo"
# The metainfo's launchable is the entry installed beside it, its icon there.
appstreamcli validate-tree --no-net "$work" || fail "the installed tree"
id=$(basename "$metainfo" .metainfo.xml)
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's file is not named after its id $id"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[[ -f $work/usr/share/applications/$launchable ]] || fail "the metainfo launches $launchable, which is not installed"
# What a player reads in the menu says where the table goes, and the command does it.
grep -q '^Comment=.*\.local/share/talven' "$desktop" || fail "the entry's comment does not say where the table is kept"
grep -qx 'Exec=talven --window --data-folder' "$desktop" || fail "the entry's command: $(grep ^Exec "$desktop")"
echo PASS
