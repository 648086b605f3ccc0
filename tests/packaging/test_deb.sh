# The Debian package, built by tools/build-deb (dpkg-buildpackage, then lintian
# with no errors or warnings), holds what a player needs and nothing else:
# the programs in /usr/games, stripped, their debug information in the
# -dbgsym package; the window's module where the installed talven finds it;
# the manual pages, the menu entry, the icons, the metainfo, the copyright
# file in Debian's machine-readable form, matching the licences of the
# source. It depends on run-time libraries only.
# Usage: test_deb.sh OUT   (make test-deb: build/deb); skipped with one line
# without Debian's packaging tools.
set -euo pipefail
root=$(realpath "$(dirname "$0")/../..")
out=$(realpath -m "${1:-$root/build/deb}")
for tool in dpkg-buildpackage dh dpkg-deb readelf; do
  if ! command -v $tool >/dev/null; then
    echo "SKIP: the Debian package is not built: no $tool (apt-get install dpkg-dev debhelper binutils)"
    exit 0
  fi
done
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/tools/build-deb" "$out" >"$work/built" || fail "tools/build-deb failed"
deb=$(grep '/talven_[^/]*\.deb$' "$work/built") || fail "no talven package: $(cat "$work/built")"
dbgsym=$(grep '/talven-dbgsym_[^/]*\.deb$' "$work/built") || fail "no debug symbols' package"
version=$(sed -n 's/^project(talven VERSION \([0-9][0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
arch=$(dpkg --print-architecture)
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
[[ $(basename "$deb") == talven_$version-*_$arch.deb ]] || fail "the package's name: $(basename "$deb")"
field() { dpkg-deb -f "$1" "$2"; }
[[ $(field "$deb" Version) == "$version"-* ]] || fail "the package's version: $(field "$deb" Version)"

# Exactly these files.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort >"$work/files"
sort >"$work/want" <<LIST
usr/games/talven
usr/games/talven-expert
usr/lib/$triplet/talven/talven-window.so
usr/share/applications/talven.desktop
usr/share/doc/talven/README.md.gz
usr/share/doc/talven/changelog.Debian.gz
usr/share/doc/talven/copyright
usr/share/icons/hicolor/128x128/apps/talven.png
usr/share/icons/hicolor/256x256/apps/talven.png
usr/share/icons/hicolor/32x32/apps/talven.png
usr/share/icons/hicolor/64x64/apps/talven.png
usr/share/lintian/overrides/talven
usr/share/man/man6/talven-expert.6.gz
usr/share/man/man6/talven.6.gz
usr/share/metainfo/org.talven.talven.metainfo.xml
LIST
diff "$work/want" "$work/files" >&2 || fail "the package's files differ (< wanted, > in the package)"

# Run-time libraries only: the C and C++ runtimes, the terminals' descriptions, SDL2.
depends=$(field "$deb" Depends)
for need in libc6 libtinfo6 libsdl2-2.0-0; do
  [[ ", $depends" == *", $need "* ]] || fail "no dependency on $need: $depends"
done
tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | while read -r name; do
  case $name in libc6 | libgcc-s1 | libstdc++6 | libtinfo6 | libncursesw6 | libsdl2-2.0-0) ;;
    *) fail "a dependency that is not a run-time library: $name ($depends)" ;; esac
done

# Stripped, and each program's debug information in the -dbgsym package by its build id.
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -c "$dbgsym" | awk '{ print $6 }' >"$work/debug"
for elf in usr/games/talven usr/games/talven-expert "usr/lib/$triplet/talven/talven-window.so"; do
  sections=$(readelf -S "$work/root/$elf")
  if grep -qE '\.debug_info|\.symtab' <<<"$sections"; then fail "$elf is not stripped"; fi
  id=$(readelf -n "$work/root/$elf" | sed -n 's/^ *Build ID: *//p')
  [[ -n $id ]] || fail "$elf has no build id"
  grep -qx "./usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" "$work/debug" || fail "no debug information for $elf"
done

# The unpacked programs run: their version, and talven's window from its module.
[[ $("$work/root/usr/games/talven" --version) == "talven $version" ]] || fail "talven --version"
[[ $("$work/root/usr/games/talven-expert" --version) == "talven-expert $version" ]] || fail "talven-expert --version"
module=$work/root/usr/lib/$triplet/talven/talven-window.so
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$work/root/usr/games/talven" --window 2>"$work/stderr" &
pid=$!
for _ in $(seq 200); do
  grep -q "$module" "/proc/$pid/maps" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || fail "the window did not run: $(cat "$work/stderr")"
  sleep 0.05
done
grep -q "$module" "/proc/$pid/maps" || fail "talven did not load $module"
kill -TERM "$pid"
wait "$pid" || true

# The copyright file: machine-readable, the program's licence and the fonts'
# files under theirs, as LICENSE and FONTS-LICENSE.md say.
copyright=$work/root/usr/share/doc/talven/copyright
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not machine-readable"
body=$(awk -v RS= '/^License: Expat\n/' "$copyright" | sed '1d; s/^ //; s/^\.$//')
[[ $body == "$(sed -n '5,$p' "$root/LICENSE")" ]] || fail "the copyright file's Expat text is not LICENSE's"
fonts=$(grep -o '`src/[^`]*`' "$root/FONTS-LICENSE.md" | tr -d '`' | sort -u)
# The Files: field, with its continuation lines, of the paragraphs under CC-BY-SA-4.0.
stanza=$(awk -v RS= '/^Files:/ && /\nLicense: CC-BY-SA-4.0(\n|$)/' "$copyright" |
  awk '/^Files:/ { f = 1; sub(/^Files:/, "") } /^[A-Z]/ && !/^Files:/ { f = 0 } f' | tr ' ' '\n' | grep . | sort -u)
[[ $stanza == "$fonts" ]] || fail "the CC-BY-SA-4.0 files in copyright ($stanza) are not FONTS-LICENSE.md's ($fonts)"
grep -q 'Attribution-ShareAlike 4.0 International' "$copyright" || fail "no CC BY-SA 4.0 text"

# The menu entry and the metainfo, if their validators are installed.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/root/usr/share/applications/talven.desktop" || fail "the desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$work/root/usr/share/metainfo/"*.metainfo.xml || fail "the metainfo"
fi
echo "the package: $(basename "$deb"), $(stat -c %s "$deb") bytes, installed $(field "$deb" Installed-Size) kB"
echo "depends: $depends"
echo PASS
