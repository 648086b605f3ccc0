# The version lives in the top CMakeLists.txt alone; everything that shows it
# agrees with it: both programs' --version, the manual pages, the metainfo's
# release (with the release's date), the credit page's header, the page's
# About, and debian/changelog, whose top entry dpkg takes the package's
# version from.
# Usage: test_version.sh SOURCE_DIR BUILD_DIR TALVEN TALVEN_EXPERT VERSION DATE
set -euo pipefail
source=$1 build=$2 talven=$3 expert=$4 version=$5 date=$6
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[[ $("$talven" --version) == "talven $version" ]] || fail "talven --version: $("$talven" --version)"
[[ $("$expert" --version) == "talven-expert $version" ]] || fail "talven-expert --version: $("$expert" --version)"
for page in talven talven-expert; do
  th=$(head -1 "$build/man/$page.6")
  [[ $th == ".TH ${page^^} 6 $date \"Talven $version\" \"Games\"" ]] || fail "$page.6: $th"
done
metainfo=$(echo "$build"/*.metainfo.xml)
if [[ -f $metainfo ]]; then
  grep -q "<release version=\"$version\" date=\"$date\">" "$metainfo" ||
    fail "the metainfo's release: $(grep '<release ' "$metainfo")"
fi
grep -qx "#define TALVEN_VERSION \"$version\"" "$build/generated/version.h" || fail "version.h"
# The page's About and the credit page take the version from the build.
grep -q '<p>Talven @PROJECT_VERSION@, released @TALVEN_RELEASE_DATE@.</p>' "$source/src/hosts/web/page/index.html" ||
  fail "the page's About does not name the version"
grep -q '"Version " TALVEN_VERSION_SHORT ", released " TALVEN_RELEASE_MONTH;' "$source/src/game/screens.cpp" ||
  fail "the credit page does not take the version from the build"
# dpkg's own reading of the changelog where it is installed, else its first line.
if command -v dpkg-parsechangelog >/dev/null; then
  package=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
else
  package=$(sed -n '1s/^talven (\([^)]*\)).*/\1/p' "$source/debian/changelog")
fi
[[ ${package%-*} == "$version" ]] ||
  fail "debian/changelog is at $package, CMakeLists.txt at $version: add an entry (dch -v $version-1)"
echo PASS
